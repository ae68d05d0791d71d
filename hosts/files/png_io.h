// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG files of pictures: written by the headless host's shots, read back by the tests.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/files/output_file.h"
#include "pc/host.h"

namespace hosts {

// Writes the picture as an 8-bit palette PNG of its native size, whole or not at all
// (output_file.h). False, with the reason in errorText ("PATH: reason"), when it could not.
bool writePng(const std::string& path, const Picture& picture, std::string& errorText, Replace replace = Replace::existing);

struct RgbImage {
    int width = 0, height = 0;
    std::vector<Rgb> pixels;  // row after row
    Rgb at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};
std::optional<RgbImage> readPng(const std::string& path);

}  // namespace hosts
