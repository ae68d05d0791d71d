// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The font tables of the emulated PC, generated at build time (tools/fontgen).
#include <cstdint>

namespace pc::fontdata {

// ROM fonts of code page 437: one byte per pixel row, bit 7 the leftmost pixel.
extern const std::uint8_t kRom8x8[256][8];
extern const std::uint8_t kRom8x14[256][14];

// The stroked Triplex font in Hershey units: x grows to the right, y downwards; capitals span
// -12..9, the baseline is at 9, the whole height (braces) -16..16.
inline constexpr int kPenUpMarker = -128;
struct StrokePoint {
    std::int8_t x, y;  // x == kPenUpMarker: lift the pen before the next point
};
struct StrokeGlyph {
    bool present;
    std::int8_t left, right;     // the glyph's extent; its advance is right - left
    std::uint16_t first, count;  // its points in kTriplexPoints
};
extern const StrokeGlyph kTriplex[256];
extern const StrokePoint kTriplexPoints[];

}  // namespace pc::fontdata
