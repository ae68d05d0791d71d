// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/stroked_font_cache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "pc/font_data.h"
#include "pc/stroked_font.h"

namespace pc {

// Keeps glyphs of the stroked font as ready-made masks, one for each way the rounding of their
// points can fall. Each offset is split into a whole pixel base and a fraction, and the fraction
// becomes the threshold at which that point moves one pixel further. A set of such carries for
// columns and rows, with the size and character code, is the key under which a mask is looked up,
// or drawn once from the strokes. The constructor must have filled the row offsets before a mask
// is made, and forgetting the masks also clears the glyphs' pointers to them.
void Offsets::assign(const double* offsets, int count) {
    count_ = count;
    phases_ = true;
    std::vector<std::pair<double, int>> carries;  // by threshold
    for (int i = 0; i < count; ++i) {
        const auto at = static_cast<std::size_t>(i);
        offset_[at] = offsets[i];
        base_[at] = floorToInt(offsets[i]);
        phases_ = phases_ && std::fabs(offsets[i]) < kLargestOffset;
        // Taking the floor keeps this in 0..1 for negative offsets too: -1.25 has base -2 and
        // fraction 0.75, so it carries from 0.25. A whole offset gets no threshold, as a shift
        // below one pixel cannot move it.
        const double fraction = offsets[i] - base_[at];  // exact
        if (fraction > 0) carries.emplace_back(1 - fraction, i);
    }
    std::sort(carries.begin(), carries.end());
    thresholds_ = static_cast<int>(carries.size());
    // Fills up to a multiple of four, so 5 thresholds set 8 entries. It has to run before the loop
    // below, which overwrites the real ones.
    for (int j = 0; j < ((thresholds_ + 3) & ~3); ++j) threshold_[static_cast<std::size_t>(j)] = 0xFFFFFFFFu;
    carriedAt_[0] = 0;
    for (std::size_t j = 0; j < carries.size(); ++j) {
        threshold_[j] = static_cast<std::uint32_t>(carries[j].first * kUnitsPerOne);
        // Sets accumulate in threshold order: offsets 0.25 and 1.5 give thresholds 0.75 and 0.5,
        // so the sets are none, then point 1, then both.
        carriedAt_[j + 1] = carriedAt_[j] | std::uint64_t{1} << carries[j].second;
    }
}

namespace {

// The rows of the font's points, over every glyph: the lowest v and how many from there.
struct FontRows {
    int lowest = 0, count = 0;
};
const FontRows& fontRows() {
    static const FontRows rows = [] {
        int lo = 127, hi = -128;
        for (const auto& g : fontdata::kTriplex) {
            if (!g.present) continue;
            for (int i = 0; i < g.count; ++i) {
                const auto& p = fontdata::kTriplexPoints[g.first + i];
                if (p.x == fontdata::kPenUpMarker) continue;
                lo = std::min<int>(lo, p.y);
                hi = std::max<int>(hi, p.y);
            }
        }
        // Without a single point lo stays above hi; the count of 0 then makes the cache unusable.
        return hi < lo ? FontRows{0, 0} : FontRows{lo, hi - lo + 1};
    }();
    return rows;
}

}  // namespace

GlyphCache::GlyphCache(std::size_t keep) : keep_(keep) {
    const FontRows& fr = fontRows();
    usable_ = fr.count > 0 && fr.count <= Offsets::kMost;
    if (!usable_) return;  // texts are drawn by their strokes
    for (int size = 1; size <= 10; ++size) {
        const StrokeScale k = strokeScale(size);
        double offset[Offsets::kMost] = {};
        for (int i = 0; i < fr.count; ++i) offset[i] = (fr.lowest + i) * k.y;  // as the strokes compute it
        rows_[static_cast<std::size_t>(size - 1)].offsets.assign(offset, fr.count);
    }
}

// Builds the entry afresh, replacing what the slot held, so references to an earlier entry for
// this size and code end here. The size must be 1 to 10.
SizedGlyph& GlyphCache::makeGlyph(int size, std::uint8_t code) {
    auto& slot = glyphs_[static_cast<std::size_t>(size - 1)][code];
    slot = std::make_unique<SizedGlyph>();
    SizedGlyph& g = *slot;
    g.size = static_cast<std::uint8_t>(size);
    g.code = code;
    const auto& fg = fontdata::kTriplex[code];
    const int lowestRow = fontRows().lowest;
    std::vector<int> units;
    for (int i = 0; i < fg.count; ++i) {
        const auto& p = fontdata::kTriplexPoints[fg.first + i];
        if (p.x == fontdata::kPenUpMarker) continue;
        units.push_back(p.x - fg.left);
        g.rows |= std::uint64_t{1} << (p.y - lowestRow);
    }
    std::sort(units.begin(), units.end());
    // The order matters: make() finds a column by binary search, and the first and last bases
    // serve as the glyph's extent.
    units.erase(std::unique(units.begin(), units.end()), units.end());
    // Such a glyph returns without columns or extent, so byStrokes has to be tested before those
    // are used.
    if (units.size() > static_cast<std::size_t>(Offsets::kMost)) {
        g.byStrokes = true;
        return g;
    }
    g.blank = units.empty();
    const double kx = strokeScale(size).x;
    double offset[Offsets::kMost] = {};
    for (std::size_t i = 0; i < units.size(); ++i) {
        g.units[i] = units[i];
        offset[i] = units[i] * kx;  // as the strokes compute it
    }
    g.columns.assign(offset, static_cast<int>(units.size()));
    if (!g.blank) {
        g.leftmost = g.columns.base(0);
        g.rightmost = g.columns.lastBase();
    }
    return g;
}

// Tries the glyph's last mask before searching the map. Nothing is evicted here, so the reference
// stays good until forget().
AnchoredMask& GlyphCache::find(SizedGlyph& g, std::uint64_t columnCarries, std::uint64_t rowCarries) {
    if (g.last && g.last->first.columns == columnCarries && g.last->first.rows == rowCarries) return g.last->second;
    const MaskKey key{g.size, g.code, columnCarries, rowCarries};
    auto at = masks_.find(key);
    if (at == masks_.end()) {
        at = masks_.emplace(key, make(g, key)).first;
        bytes_ += at->second.mask.bytes() + sizeof(*at) - sizeof(GlyphMask);
    }
    g.last = &*at;
    return at->second;
}

// The glyph's strokes, relative to the anchor, drawn once into a mask.
AnchoredMask GlyphCache::make(const SizedGlyph& g, const MaskKey& key) const {
    const auto& fg = fontdata::kTriplex[g.code];
    const int lowestRow = fontRows().lowest;
    const Offsets& rows = rows_[static_cast<std::size_t>(g.size - 1)].offsets;
    auto column = [&](int units) {
        // Gives the index of this distance among the distinct ones, which is also its bit in
        // key.columns. With base 3 and that bit set, the point lands in column 4.
        const auto i = std::lower_bound(g.units.begin(), g.units.begin() + g.columns.count(), units) - g.units.begin();
        return g.columns.base(static_cast<int>(i)) + static_cast<int>((key.columns >> i) & 1);
    };
    auto row = [&](int v) {
        const int i = v - lowestRow;
        return rows.base(i) + static_cast<int>((key.rows >> i) & 1);
    };
    // The glyph must have at least one point: for a blank one these bounds would stay crossed and
    // give a negative width. draw() skips blank glyphs before asking for a mask.
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
    for (int i = 0; i < fg.count; ++i) {
        const auto& p = fontdata::kTriplexPoints[fg.first + i];
        if (p.x == fontdata::kPenUpMarker) continue;
        x1 = std::min(x1, column(p.x - fg.left));
        x2 = std::max(x2, column(p.x - fg.left));
        y1 = std::min(y1, row(p.y));
        y2 = std::max(y2, row(p.y));
    }
    const int width = x2 - x1 + 1, height = y2 - y1 + 1;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const Surface scratch{ink.data(), width, height};
    walkStrokes(
        scratch, fg,
        [&](const auto& p) {
            return std::pair{column(p.x - fg.left) - x1, row(p.y) - y1};
        },
        1);
    // The box's corner goes along with the mask because draw() adds it to the anchor to find the
    // place on the page.
    return {x1, y1, GlyphMask::fromInk(ink.data(), width, height)};
}

// Drops every mask but keeps the sized glyphs, whose offsets depend only on font and size. Their
// pointers into the map must be cleared as well, or find() would read a destroyed entry through
// last.
void GlyphCache::forget() {
    for (auto& size : glyphs_)
        for (auto& g : size)
            if (g) {
                g->last = nullptr;
                g->phaseRows = ~0ULL;
                g->byPhase.fill(nullptr);
            }
    masks_ = {};
    bytes_ = 0;
}

}  // namespace pc
