// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The ROM fonts: the graphics library's default 8 x 8 font and the console's 8 x 14 cells.
#include <cstdint>
#include <string_view>

#include "pc/raster.h"

namespace pc {

// One character of the 8 x 8 font with its top-left pixel at (x, y), each dot a size × size
// block; only the dots are drawn.
void drawChar8x8(Surface s, int x, int y, std::uint8_t ch, int size, std::uint8_t color);
void drawText8x8(Surface s, int x, int y, std::string_view text, int size, std::uint8_t color);

// One console cell of 8 x 14 pixels at (x, y): dots in fg, the rest in bg.
void drawCell8x14(Surface s, int x, int y, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg);

}  // namespace pc
