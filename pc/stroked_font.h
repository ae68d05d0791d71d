// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stroked Triplex font at sizes 1 to 10: its metrics, the definition of its pixels by its
// strokes, and StrokedFont, which draws the same pixels from masks of whole glyphs.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "pc/font_data.h"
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
// height) is at y; 1-pixel strokes in copy mode. Each point (u, v) of a glyph whose extent starts
// at `left` goes to the pixel floor(pen + (u - left)·kx + 1/2), floor(y + v·ky + 1/2), pen being
// x plus the advances of the glyphs before it, and consecutive points are joined by drawLine.
// This is the definition of the font's pixels; StrokedFont draws the same ones faster.
void drawStrokedByStrokes(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color);

// The strokes of a glyph, each point put at the pixel at(point) gives: consecutive points of a
// stroke joined by drawLine, a stroke of one point a single pixel.
template <class At>
void walkStrokes(Surface s, const fontdata::StrokeGlyph& g, At at, std::uint8_t color) {
    bool down = false;
    int px = 0, py = 0;
    for (int i = 0; i < g.count; ++i) {
        const auto& p = fontdata::kTriplexPoints[g.first + i];
        if (p.x == fontdata::kPenUpMarker) {
            down = false;
            continue;
        }
        const auto [nx, ny] = at(p);
        if (down) drawLine(s, px, py, nx, ny, color, false, PixelOp::Copy);
        else if (i + 1 >= g.count || fontdata::kTriplexPoints[g.first + i + 1].x == fontdata::kPenUpMarker)
            drawLine(s, nx, ny, nx, ny, color, false, PixelOp::Copy);  // a stroke of one point
        px = nx;
        py = ny;
        down = true;
    }
}

class GlyphCache;

// The same pixels as drawStrokedByStrokes, from masks of whole glyphs: each glyph's strokes are
// drawn once into a mask for each way its points can land relative to one pixel, and copied in
// at every later draw that lands them so (see stroked_font_cache.h).
class StrokedFont {
public:
    // How masks are copied into the page: with the processor's vector operations where it has
    // them, or a byte at a time as where it has not (for the tests, which must see both).
    enum class Copy { Fastest, Bytewise };
    // keep: bytes of masks to hold; beyond, they are all let go and made again as needed.
    explicit StrokedFont(std::size_t keep = std::size_t{4} << 20, Copy copy = Copy::Fastest);
    ~StrokedFont();
    StrokedFont(const StrokedFont&) = delete;
    StrokedFont& operator=(const StrokedFont&) = delete;

    void draw(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color);

    // What is kept, for tests: masks made so far and the bytes they hold.
    std::size_t masks() const;
    std::size_t bytes() const;

private:
    std::unique_ptr<GlyphCache> cache_;
    bool vectors_;
};

}  // namespace pc
