// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whether a saved picture is the adapter's picture as the monitor shows it: 640 x 480 times the
// scale, each row y of the 640 x 480 screen showing the adapter's row under its centre,
// (2y + 1) * height / 960 (a 480-row screen row for row), and each of its pixels a
// scale x scale block of one colour. Written out here, apart from the program's own code.
#include <string>

#include "hosts/files/png_io.h"

namespace testing_support {

// Empty when `saved` is `adapter` shown at `scale`; else what differs, first.
inline std::string shownDifference(const hosts::RgbImage& saved, const hosts::RgbImage& adapter, int scale) {
    if (saved.width != 640 * scale || saved.height != 480 * scale)
        return "the picture is " + std::to_string(saved.width) + " x " + std::to_string(saved.height) + ", not " +
            std::to_string(640 * scale) + " x " + std::to_string(480 * scale);
    if (adapter.width != 640) return "the adapter's picture is " + std::to_string(adapter.width) + " wide";
    for (int y = 0; y < saved.height; ++y) {
        const int row = (2 * (y / scale) + 1) * adapter.height / 960;
        for (int x = 0; x < saved.width; ++x)
            if (!(saved.at(x, y) == adapter.at(x / scale, row)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") is not the adapter's (" +
                    std::to_string(x / scale) + ", " + std::to_string(row) + ")";
    }
    return {};
}

}  // namespace testing_support
