// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Drawing primitives on one page of the video adapter: one palette index (0..15) per pixel.
// Everything clips to the page; nothing here knows about drawing state.
#include <array>
#include <cstdint>
#include <vector>

namespace pc {

struct Surface {
    std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;

    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    std::uint8_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

// How a pixel is combined with what the page holds.
enum class PixelOp : std::uint8_t { Copy, Xor, Or, And, Not };

// A line from (x1, y1) to (x2, y2), both ends included. Along its major axis it has one pixel per
// step, the minor coordinate being i·minor/major rounded half up. A thick line is three such lines
// side by side across the major axis. Every pixel of one call is combined once, so an XOR line
// drawn twice restores the page; clipping never moves a pixel. `pattern` is the 16-pixel line
// style, bit 15 first (0xFFFF: solid).
void drawLine(Surface s, int x1, int y1, int x2, int y2, std::uint8_t color, bool thick, PixelOp op,
              std::uint16_t pattern = 0xFFFF);

// An ellipse outline with semi-axes rx and ry centred at (cx, cy), each pixel once (midpoint rule).
void drawEllipse(Surface s, int cx, int cy, int rx, int ry, std::uint8_t color);

// An 8 x 8 fill pattern anchored to the page: bit 7 of row y & 7 is column x & 7 == 0.
// Set bits take the fill colour, clear bits colour 0 (the background).
using FillPattern = std::array<std::uint8_t, 8>;
const FillPattern& fillPattern(int style);  // styles 0..11; others give solid
inline constexpr int kFillStyles = 12;

// A filled rectangle with both corners included, in any order.
void fillRect(Surface s, int x1, int y1, int x2, int y2, const FillPattern& pattern, std::uint8_t color);

struct IntPoint {
    int x = 0, y = 0;
};
// The inside of a polygon (even-odd rule, pixel centres on scan rows, the bottom row of each
// edge excluded); its outline is drawn separately by the caller.
void fillPolygon(Surface s, const std::vector<IntPoint>& points, const FillPattern& pattern, std::uint8_t color);

// Image buffers: a 4-byte header (width - 1, height - 1, little-endian) then rows of two pixels
// a byte, high nibble first. The size asked for is the PC's (four planes of whole bytes a row
// plus six header bytes), which always holds this packing.
std::size_t imageBytes(int width, int height);   // what a buffer must hold
std::size_t imageSizePc(int width, int height);  // what ImageSize reports
void getImage(Surface s, int x1, int y1, int x2, int y2, std::uint8_t* buffer);
void putImage(Surface s, int x, int y, const std::uint8_t* buffer, std::size_t size, PixelOp op);

}  // namespace pc
