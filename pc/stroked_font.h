#pragma once
// The stroked Triplex font at sizes 1 to 10.
#include <cstdint>
#include <string_view>

#include "pc/raster.h"

namespace pc {

// Pixels per Hershey unit at a size. Size 4 draws the font's whole height (-16..16 units, a
// brace) as 31 pixels; the other sizes are fixed fractions of it; x is condensed to 3/4 of y so
// that the program's texts fit the places its screens give them.
struct StrokeScale {
    double x, y;
};
StrokeScale strokeScale(int size);

// Width in pixels of a text, the sum of its glyphs' advances (characters the font lacks take none).
double strokedWidth(std::string_view text, int size);

// Draws a text whose left edge is at x and whose Hershey line y = 0 (the middle of the font's
// height) is at y; 1-pixel strokes in copy mode.
void drawStroked(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color);

}  // namespace pc
