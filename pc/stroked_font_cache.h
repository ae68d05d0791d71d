// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyph masks that StrokedFont copies in, kept by where a glyph's points land, and the
// arithmetic that tells where they land without doing the strokes' sums.
//
// A glyph's pixels depend only on where its points fall relative to one pixel, its anchor
// (floor(pen + 1/2), floor(y + 1/2)): a line sets the same pixels wherever it is moved by whole
// pixels, and clipping only drops pixels. The words used for the rest:
//
// - offset: what the strokes add to pen + 1/2 (to y + 1/2) for a point: n·kx for a column n =
//   u - left font units from the glyph's left edge, v·ky for a row v of the font. A glyph has one
//   offset for each distinct column of its points; the font one for each row, at each size.
// - base: floor(offset). Relative to the anchor a point lands at its offset's base or one
//   further, as the fraction t of pen + 1/2 (of y + 1/2) and the offset's own fraction add up to
//   less than a pixel or not.
// - carried: said of an offset that lands one further than its base. Which columns of a glyph
//   and which rows of the font are carried, a bit for each, say where every point lands: with
//   the glyph and the size they are the key of its mask (MaskKey).
// - threshold: of an offset that is not whole, 1 - frac(offset): from that t on it is carried.
// - phase: how many of the thresholds t has passed. The offsets carried are those of the first
//   `phase` thresholds, so a phase stands for a whole set of carries.
//
// Away from the thresholds the sums of the strokes are exact to far better than the distance, so
// counting the thresholds passed gives every carry at once; near one, each offset's sum is done
// as the strokes do it, so that the carries record whatever the rounding did. Should a sum ever
// land outside its base and the pixel after, that glyph is drawn by its strokes.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>

#include "pc/stroked_font_masks.h"

namespace pc {

// floor(v) as an int, as static_cast<int>(std::floor(v)) gives it, without a library call.
// For |v| < 2^31.
inline int floorToInt(double v) {
    const int i = static_cast<int>(v);
    return i - (v < static_cast<double>(i) ? 1 : 0);
}

// Beyond this, positions are left to the strokes (no screen comes near: positions are 16-bit).
inline constexpr double kFarPosition = 1 << 29;

// The offsets of one axis (a glyph's columns, or the font's rows at a size), in ascending order:
// their bases, and their carries for an origin o (the pen, or the text's y) whose anchor is
// floor(o + 1/2).
class Offsets {
public:
    static constexpr int kMost = 64;  // carries are a set of 64 bits

    // count ≤ kMost offsets, ascending, as the strokes compute them.
    void assign(const double* offsets, int count);

    int count() const { return count_; }
    int base(int i) const { return base_[static_cast<std::size_t>(i)]; }
    int lastBase() const { return base(count_ - 1); }

    // The phase of o, or -1 when it cannot tell: t too near a threshold, or 0 or 1, or o or the
    // offsets too large for the sums to be that exact.
    int phase(double o, int anchor) const {
        if (!phases_ || !(std::fabs(o) < kNear)) return -1;
        const auto t = static_cast<std::uint32_t>((o + 0.5 - anchor) * kUnitsPerOne);
        if (t < kMarginUnits || t > 0xFFFFFFFFu - kMarginUnits) return -1;
        int passed = 0;
        for (int j = 0; j < thresholds_; j += 4)
            passed += (threshold_[j] <= t) + (threshold_[j + 1] <= t) + (threshold_[j + 2] <= t) + (threshold_[j + 3] <= t);
        const std::uint64_t below = passed > 0 ? threshold_[static_cast<std::size_t>(passed - 1)] : 0;
        const std::uint64_t above = passed < thresholds_ ? threshold_[static_cast<std::size_t>(passed)] : std::uint64_t{1} << 32;
        return t - below >= kMarginUnits && above - t >= kMarginUnits ? passed : -1;
    }
    // The carries at a phase: bit i for offset i.
    std::uint64_t carriedAt(int phase) const { return carriedAt_[static_cast<std::size_t>(phase)]; }

    // The carries from the sums o + offset + 1/2, done as the strokes do them; false when one
    // lands neither at its base nor one further.
    bool sumCarries(double o, int anchor, std::uint64_t& carries) const {
        std::uint64_t bits = 0;
        unsigned outside = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(count_); ++i) {
            const int e = floorToInt(o + offset_[i] + 0.5) - anchor - base_[i];
            bits |= static_cast<std::uint64_t>(e & 1) << i;
            outside |= static_cast<unsigned>(e) > 1u ? 1u : 0u;
        }
        carries = bits;
        return outside == 0;
    }

private:
    // When o is nearer than kNear to 0 and every offset below kLargestOffset, each sum
    // o + offset + 1/2 is within 2^-36 of its exact value, so its floor is the exact one unless
    // the exact sum lies within 2^-36 of a whole number. The exact sum is anchor + t + offset: its
    // floor is anchor + base, and one more when t >= threshold. So where t keeps more than 2^-30
    // away from every threshold, and from 0 and 1, the phase says every carry; nearer, the sums
    // are done one by one. t and the thresholds are compared in units of 2^-32 (truncated): five
    // units apart keeps them more than 2^-30 apart.
    static constexpr double kNear = 1 << 16;
    static constexpr double kLargestOffset = 1 << 7;
    static constexpr double kUnitsPerOne = 4294967296.0;  // 2^32
    static constexpr std::uint32_t kMarginUnits = 5;

    // What every draw reads comes first, together.
    int count_ = 0;
    bool phases_ = false;  // every offset is small enough for the phase to be used
    int thresholds_ = 0;   // of the offsets that are not whole (a whole offset is never carried)
    // Ascending, in units of 2^-32, padded to groups of four with the largest unit (never
    // passed: t stays kMarginUnits below it).
    std::array<std::uint32_t, kMost + 4> threshold_{};
    std::array<std::uint64_t, kMost + 1> carriedAt_{};  // by phase
    std::array<double, kMost> offset_{};
    std::array<int, kMost> base_{};
};

// Which mask: a glyph at a size, the carries of its columns and those of the font's rows that
// its points use.
struct MaskKey {
    std::uint8_t size, code;  // size 1 to 10
    std::uint64_t columns, rows;
    friend bool operator==(const MaskKey&, const MaskKey&) = default;
};
// Both sets of carries mixed into every bit, so that the masks of one glyph, which differ in a few
// carries, spread over the table.
struct MaskKeyHash {
    std::size_t operator()(const MaskKey& k) const noexcept {
        std::uint64_t h =
            (k.columns * 0x9E3779B97F4A7C15ULL) ^ (k.rows * 0xC2B2AE3D27D4EB4FULL) ^ (std::uint64_t{k.size} << 8 | k.code);
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ULL;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

// A kept mask, and where its top left corner lies from the anchor.
struct AnchoredMask {
    int dx = 0, dy = 0;
    GlyphMask mask;
};

// The font's rows at a size for a text at y.
struct PlacedRows {
    int anchor = 0;  // floor(y + 1/2)
    std::uint64_t carries = 0;
    const Offsets* offsets = nullptr;
};

// A glyph at one size: its columns, and the masks its draws found last. What every draw reads
// comes first, together.
struct SizedGlyph {
    std::uint8_t size = 0, code = 0;
    bool blank = false;               // no points: only its advance
    bool byStrokes = false;           // more distinct columns than carries can say: always drawn by its strokes
    int leftmost = 0, rightmost = 0;  // the bases of its first and last column: it lies within them and one further
    std::uint64_t rows = 0;           // the font's rows its points use
    // byPhase holds masks for the carried rows phaseRows only: a text's glyphs share its rows, so
    // most draws find their mask there.
    std::uint64_t phaseRows = ~0ULL;
    Offsets columns;
    std::array<AnchoredMask*, Offsets::kMost + 1> byPhase{};  // by the phase of the columns
    std::array<int, Offsets::kMost> units{};                  // n = u - left of each column, ascending
    // The mask found last by its key: texts are drawn again where they were.
    std::pair<const MaskKey, AnchoredMask>* last = nullptr;
};

// What StrokedFont keeps: every glyph at every size met so far, the font's rows at each size, and
// the masks by their keys, up to a number of bytes.
class GlyphCache {
public:
    // keep: bytes of masks to hold; beyond, they are all let go and made again as needed.
    explicit GlyphCache(std::size_t keep);
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Whether masks can be made at all: the font's rows are as many as carries can say.
    bool usable() const { return usable_; }

    // The font's rows at a size (1 to 10) for a text at y; false when a row's sum lands outside
    // its two choices, and the text must be drawn by its strokes.
    bool placeRows(int size, double y, PlacedRows& rows) {
        SizeRows& sr = rows_[static_cast<std::size_t>(size - 1)];
        rows.offsets = &sr.offsets;
        rows.anchor = floorToInt(y + 0.5);
        const int phase = sr.offsets.phase(y, rows.anchor);
        if (phase >= 0) {
            rows.carries = sr.offsets.carriedAt(phase);
        } else if (y == sr.summedY) {
            rows.carries = sr.summedCarries;
        } else {
            if (!sr.offsets.sumCarries(y, rows.anchor, rows.carries)) return false;
            sr.summedY = y;
            sr.summedCarries = rows.carries;
        }
        return true;
    }

    SizedGlyph& glyph(int size, std::uint8_t code) {
        auto& slot = glyphs_[static_cast<std::size_t>(size - 1)][code];
        return slot ? *slot : makeGlyph(size, code);
    }

    // The mask of a glyph whose pen is at `pen` (anchor floor(pen + 1/2)) on the rows `rows`, or
    // none when a column's sum lands outside its two choices and the glyph must be drawn by its
    // strokes.
    AnchoredMask* mask(SizedGlyph& g, double pen, int anchor, const PlacedRows& rows) {
        const std::uint64_t rowCarries = rows.carries & g.rows;
        const int phase = g.columns.phase(pen, anchor);
        if (phase >= 0) {
            const auto p = static_cast<std::size_t>(phase);
            if (g.phaseRows == rowCarries && g.byPhase[p]) return g.byPhase[p];
            AnchoredMask& m = find(g, g.columns.carriedAt(phase), rowCarries);
            if (g.phaseRows != rowCarries) {
                g.byPhase.fill(nullptr);
                g.phaseRows = rowCarries;
            }
            g.byPhase[p] = &m;
            return &m;
        }
        std::uint64_t columnCarries;
        if (!g.columns.sumCarries(pen, anchor, columnCarries)) return nullptr;
        return &find(g, columnCarries, rowCarries);
    }

    // Lets every mask go when they hold more than was asked.
    void trim() {
        if (bytes_ > keep_) forget();
    }

    std::size_t masks() const { return masks_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    SizedGlyph& makeGlyph(int size, std::uint8_t code);
    AnchoredMask& find(SizedGlyph& g, std::uint64_t columnCarries, std::uint64_t rowCarries);
    AnchoredMask make(const SizedGlyph& g, const MaskKey& key) const;
    void forget();

    struct SizeRows {
        Offsets offsets;
        // The last text's y when its rows had to be summed one by one (a text is often drawn
        // again where it was), and what came out.
        double summedY = std::numeric_limits<double>::quiet_NaN();
        std::uint64_t summedCarries = 0;
    };

    std::array<std::array<std::unique_ptr<SizedGlyph>, 256>, 10> glyphs_;  // by size, then code
    std::array<SizeRows, 10> rows_;
    std::unordered_map<MaskKey, AnchoredMask, MaskKeyHash> masks_;
    std::size_t keep_, bytes_ = 0;
    bool usable_ = false;
};

}  // namespace pc
