// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stroked Triplex font at sizes 1 to 10.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <vector>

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

// The same pixels as drawStrokedByStrokes, from masks of whole glyphs.
//
// A glyph's pixels depend only on where its points fall relative to one anchor pixel,
// (floor(pen + 1/2), floor(y + 1/2)): a line sets the same pixels wherever it is moved by whole
// pixels, and clipping only drops pixels. Relative to the anchor, the column of a point with
// offset n = u - left is floor(n·kx) or one more, and its row floor(v·ky) or one more, the choice
// depending on the fraction of pen (or y) and on how the sums happen to round. So one bit for
// each distinct column of the glyph and one for each row of the font say where every point
// lands: the glyph's "form". For each form met, the glyph's strokes are drawn once into a bit
// mask, which every later draw in that form copies in.
//
// The form is read off the fraction of pen + 1/2 (of y + 1/2 for the rows): away from the
// fractions at which a column moves on, the sums of the strokes are exact to far better than the
// distance, so counting the fractions passed gives every column at once; near one, each
// column's sum is done as the strokes do it, so that the form records whatever the rounding did.
// Should a sum ever land outside the two choices, that glyph is drawn by its strokes.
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
    std::size_t forms() const { return forms_; }
    std::size_t bytes() const { return bytes_; }

private:
    struct Form;
    struct Glyph;
    struct Rows;
    Glyph& glyph(int sizeIndex, std::uint8_t code);
    Form& form(Glyph& g, const Rows& rows, std::uint64_t columnBits, std::uint8_t code);
    void forget();

    // The font's rows at one size, placed as the columns of a glyph are (see the .cpp).
    struct SizeRows {
        std::vector<int> whole;                // floor(v·ky) of each row v
        bool phases = false;                   // the thresholds may be used
        int thresholds = 0;
        std::vector<std::uint32_t> threshold;  // of the rows that are not whole, ascending
        std::vector<std::uint64_t> moved;      // the rows one further, by thresholds passed
        // The last text's y when its rows had to be summed one by one (a text is often drawn
        // again where it was), and what came out.
        double summedY = std::numeric_limits<double>::quiet_NaN();
        std::uint64_t summedBits = 0;
    };

    std::array<std::array<std::unique_ptr<Glyph>, 256>, 10> glyphs_;  // by size, then code
    std::array<SizeRows, 10> sizeRows_;
    std::size_t keep_, forms_ = 0, bytes_ = 0;
    bool vectors_;
};

}  // namespace pc
