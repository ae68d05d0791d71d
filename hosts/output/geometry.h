// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the monitor's picture goes in a window or a screen of any size, and how it is enlarged
// there: at 4:3, sharp, whatever the mode's own pixels.

namespace hosts {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle centred in an output of this size: where the monitor's picture goes.
Rect letterbox43(int outputWidth, int outputHeight);

struct Factors {
    int x = 1, y = 1;
    friend bool operator==(const Factors&, const Factors&) = default;
};

// Integer factors of the nearest-neighbour prescale: the smallest that make the source at
// least as large as the destination on each axis, so the final linear pass only shrinks.
// A positive maxWidth/maxHeight (the renderer's texture limit) caps the prescaled size.
Factors prescaleFactors(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int maxWidth = 0, int maxHeight = 0);

}  // namespace hosts
