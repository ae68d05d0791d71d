// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A glyph's pixels kept one bit a pixel, and the ways of copying them into a page.
//
// A mask is kept in bands: runs of consecutive rows, each band a window of 16, 32 or 64 pixels
// at one column that holds every set pixel of its rows. A narrow glyph is one band of its whole
// height; a large one is mostly white space around thin strokes, and its bands follow the
// strokes, so that what is copied is near what is drawn. Rows without a set pixel above, below
// and between the bands are not kept at all.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "pc/raster.h"

namespace pc {

struct Band {
    std::int32_t offset;  // of its first row from the mask's top left corner, in a page `pitch` wide
    std::uint16_t row, column, rows;
    std::uint8_t kind;   // its window's width: 16, 32 or 64 pixels for 0, 1 and 2
    std::uint32_t bits;  // where its rows begin in the mask's bits, 4 bytes each (8 for a window of 64)
};

struct GlyphMask {
    // From a drawing of width × height bytes, nonzero where a pixel is set.
    static GlyphMask fromInk(const std::uint8_t* ink, int width, int height);

    // The bands' offsets, for a page `pitch` pixels wide.
    void setPitch(int pitch) {
        if (pitch_ == pitch) return;
        for (Band& band : bands) band.offset = band.row * pitch + band.column;
        pitch_ = pitch;
    }
    // What it holds, for the cache's account.
    std::size_t bytes() const { return bands.size() * sizeof(Band) + bits.size() + sizeof(GlyphMask); }

    int width = 0, height = 0;
    // The columns from the left edge that the bands' windows cover: a window may stand out to
    // the right of the glyph, and a mask is copied whole only where all of them fit in the page.
    int copiedWidth = 0;

private:
    int pitch_ = 0;  // here, before the bands, so that what placing a mask reads lies together

public:
    std::vector<Band> bands;
    std::vector<std::uint8_t> bits;
};

// A mask placed wholly inside a page, to be copied in.
struct PlacedMask {
    const Band *band, *end;
    const std::uint8_t* bits;
    std::uint8_t* at;  // the page pixel of the mask's top left corner
};
inline PlacedMask placeMask(GlyphMask& m, Surface s, int x, int y) {
    m.setPitch(s.width);
    const Band* const bands = m.bands.data();
    return {bands, bands + m.bands.size(), m.bits.data(), s.pixels + static_cast<std::ptrdiff_t>(y) * s.width + x};
}

// Sets the pixels of the placed masks to the colour, in a page `pitch` pixels wide: with the
// processor's vector operations when `vectors` and it has them, else eight bytes at a time.
void copyIn(const PlacedMask* placed, std::size_t count, std::ptrdiff_t pitch, bool vectors, std::uint8_t color);

// A mask whose top left corner is at (x, y) and that the page's edges cut: only its set pixels
// are visited, each checked against the edges.
void copyInClipped(Surface s, int x, int y, const GlyphMask& m, std::uint8_t color);

}  // namespace pc
