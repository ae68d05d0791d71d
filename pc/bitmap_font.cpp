// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/bitmap_font.h"

#include "pc/font_data.h"

namespace pc {

// Paints ROM glyphs into a surface as palette indices, leaving out pixels that fall outside it.
// Text is drawn byte by byte, moving 8 * size pixels right after each one, and only its dots are
// written. Console cells are opaque instead, so a space erases what the cell showed.
void drawChar8x8(Surface s, int x, int y, std::uint8_t ch, int size, std::uint8_t color) {
    color &= 0x0F;
    const auto& glyph = fontdata::kRom8x8[ch];
    for (int r = 0; r < 8; ++r) {
        const std::uint8_t bits = glyph[r];
        if (bits == 0) continue;
        for (int c = 0; c < 8; ++c) {
            // Bit 7 is the leftmost dot: a row of 0x81 passes only at c = 0 and c = 7.
            if (!((bits >> (7 - c)) & 1)) continue;
            for (int dy = 0; dy < size; ++dy)
                for (int dx = 0; dx < size; ++dx) {
                    const int px = x + c * size + dx, py = y + r * size + dy;
                    if (s.contains(px, py)) s.pixels[static_cast<std::ptrdiff_t>(py) * s.width + px] = color;
                }
        }
    }
}

void drawText8x8(Surface s, int x, int y, std::string_view text, int size, std::uint8_t color) {
    for (char c : text) {
        drawChar8x8(s, x, y, static_cast<std::uint8_t>(c), size, color);
        x += 8 * size;
    }
}

void drawCell8x14(Surface s, int x, int y, std::uint8_t ch, std::uint8_t fg, std::uint8_t bg) {
    fg &= 0x0F;
    bg &= 0x0F;
    const auto& glyph = fontdata::kRom8x14[ch];
    for (int r = 0; r < 14; ++r) {
        const int py = y + r;
        // Rows and columns are clipped singly, so a cell half off the surface still shows its
        // other half.
        if (py < 0 || py >= s.height) continue;
        for (int c = 0; c < 8; ++c) {
            const int px = x + c;
            if (px < 0 || px >= s.width) continue;
            s.pixels[static_cast<std::ptrdiff_t>(py) * s.width + px] = ((glyph[r] >> (7 - c)) & 1) ? fg : bg;
        }
    }
}

}  // namespace pc
