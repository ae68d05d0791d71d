// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/stroked_font.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "pc/stroked_font_cache.h"
#include "pc/stroked_font_masks.h"

namespace pc {

StrokeScale strokeScale(int size) {
    // Fractions of size 4 for sizes 1..10.
    static constexpr double kOfSize4[10] = {3.0 / 5, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3, 5.0 / 3, 2.0, 5.0 / 2, 3.0, 10.0 / 3};
    constexpr double kSize4Y = 31.0 / 32.0;
    constexpr double kCondense = 0.75;
    const double f = kOfSize4[std::clamp(size, 1, 10) - 1];
    return {kSize4Y * kCondense * f, kSize4Y * f};
}

double strokedWidth(std::string_view text, int size) {
    int units = 0;
    for (char c : text) {
        const auto& g = fontdata::kTriplex[static_cast<std::uint8_t>(c)];
        if (g.present) units += g.right - g.left;
    }
    return units * strokeScale(size).x;
}

namespace {

// One glyph at pen, stroke by stroke.
void strokeGlyph(Surface s, const fontdata::StrokeGlyph& g, double pen, double y, StrokeScale k, std::uint8_t color) {
    walkStrokes(
        s, g,
        [&](const auto& p) {
            return std::pair{static_cast<int>(std::floor(pen + (p.x - g.left) * k.x + 0.5)),
                             static_cast<int>(std::floor(y + p.y * k.y + 0.5))};
        },
        color);
}

}  // namespace

void drawStrokedByStrokes(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color) {
    const StrokeScale k = strokeScale(size);
    double pen = x;
    for (char c : text) {
        const auto& g = fontdata::kTriplex[static_cast<std::uint8_t>(c)];
        if (!g.present) continue;
        strokeGlyph(s, g, pen, y, k, color);
        pen += (g.right - g.left) * k.x;
    }
}

// --- from masks -----------------------------------------------------------------------------------

StrokedFont::StrokedFont(std::size_t keep, Copy copy)
    : cache_(std::make_unique<GlyphCache>(keep)), vectors_(copy == Copy::Fastest) {}

StrokedFont::~StrokedFont() = default;

std::size_t StrokedFont::masks() const { return cache_->masks(); }
std::size_t StrokedFont::bytes() const { return cache_->bytes(); }

void StrokedFont::draw(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color) {
    GlyphCache& cache = *cache_;
    size = std::clamp(size, 1, 10);
    PlacedRows rows;
    if (!cache.usable() || !(std::fabs(x) < kFarPosition) || !(std::fabs(y) < kFarPosition) || !cache.placeRows(size, y, rows)) {
        drawStrokedByStrokes(s, x, y, text, size, color);
        return;
    }
    // A text wholly above or below the page sets no pixel. (A sum lands at most one beyond the
    // two choices: the margin of one more holds whatever the rounding.)
    if (rows.anchor + rows.offsets->base(0) - 1 >= s.height || rows.anchor + rows.offsets->lastBase() + 2 < 0) return;

    // The glyphs are placed first, a batch at a time, then copied in: placing reads only what is
    // kept of the glyphs, copying only their masks and the page, so neither waits on the other's
    // memory. The order does not matter: every pixel is set to the same colour.
    cache.trim();
    constexpr std::size_t kBatch = 32;
    PlacedMask placed[kBatch];
    std::size_t count = 0;

    const StrokeScale k = strokeScale(size);
    double pen = x;
    for (char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        const auto& fg = fontdata::kTriplex[code];
        if (!fg.present) continue;
        SizedGlyph& g = cache.glyph(size, code);
        const double advance = (fg.right - fg.left) * k.x;
        if (g.blank) {
            pen += advance;
            continue;
        }
        if (!(std::fabs(pen) < kFarPosition) || g.byStrokes) {
            strokeGlyph(s, fg, pen, y, k, color);
            pen += advance;
            continue;
        }
        const int anchor = floorToInt(pen + 0.5);
        // Wholly left or right of the page, with the same margin: nothing to set.
        if (anchor + g.leftmost - 1 >= s.width || anchor + g.rightmost + 2 < 0) {
            pen += advance;
            continue;
        }
        AnchoredMask* const m = cache.mask(g, pen, anchor, rows);
        if (!m) {
            strokeGlyph(s, fg, pen, y, k, color);
            pen += advance;
            continue;
        }
        const int gx = anchor + m->dx, gy = rows.anchor + m->dy;
        if (gx >= 0 && gy >= 0 && gx <= s.width - m->mask.copiedWidth && gy <= s.height - m->mask.height) {
            placed[count++] = placeMask(m->mask, s, gx, gy);
            if (count == kBatch) {
                copyIn(placed, count, s.width, vectors_, color);
                count = 0;
            }
        } else {
            copyInClipped(s, gx, gy, m->mask, color);
        }
        pen += advance;
    }
    copyIn(placed, count, s.width, vectors_, color);
}

}  // namespace pc
