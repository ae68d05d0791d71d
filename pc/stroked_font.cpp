// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/stroked_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>

#include "pc/font_data.h"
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

// The strokes of a glyph, each point put at the pixel `at` gives it: consecutive points of a
// stroke joined by lines, a stroke of one point a single pixel.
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

// One glyph at pen, stroke by stroke.
void strokeGlyph(Surface s, const fontdata::StrokeGlyph& g, double pen, double y, StrokeScale k, std::uint8_t color) {
    walkStrokes(s, g, [&](const auto& p) {
        return std::pair{static_cast<int>(std::floor(pen + (p.x - g.left) * k.x + 0.5)),
                         static_cast<int>(std::floor(y + p.y * k.y + 0.5))};
    }, color);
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

// --- the arithmetic of the forms ------------------------------------------------------------------

namespace {

// floor(v) as an int, as static_cast<int>(std::floor(v)) gives it, without a library call.
// For |v| < 2^31.
inline int floorToInt(double v) {
    const int i = static_cast<int>(v);
    return i - (v < static_cast<double>(i) ? 1 : 0);
}

// Beyond this, positions are left to the strokes (no screen comes near: positions are 16-bit).
constexpr double kFar = 1 << 29;

constexpr int kMaxBits = 64;  // distinct columns of a glyph, rows of the font, that a form can say

// When the pen is nearer than kNear to 0 and a column's offset n·kx below kLargestOffset, each
// of the sums pen + n·kx + 1/2 is within 2^-36 of its exact value, so its floor is the exact
// one unless the exact sum lies within 2^-36 of a whole number. The exact sum is anchor + t +
// n·kx, t the fraction of pen + 1/2: its floor is anchor + floor(n·kx), and one more when
// t >= 1 - frac(n·kx). So where t keeps more than 2^-30 away from every such threshold, and from
// 0 and 1, the count of thresholds it has passed says where every column falls; nearer, the sums
// are done one by one as the strokes do them. t and the thresholds are compared in units of
// 2^-32 (truncated): five units apart keeps them more than 2^-30 apart.
constexpr double kNear = 1 << 16;
constexpr double kLargestOffset = 1 << 7;
constexpr double kUnitsPerOne = 4294967296.0;  // 2^32
constexpr std::uint32_t kMarginUnits = 5;

// How many of the ascending thresholds th[0..n) (padded with the largest unit to a multiple of
// four) t has passed, or -1 when t lies too near one of them, or 0 or 1, to tell.
inline int thresholdsPassed(std::uint32_t t, const std::uint32_t* th, int n) {
    if (t < kMarginUnits || t > 0xFFFFFFFFu - kMarginUnits) return -1;
    int passed = 0;
    for (int j = 0; j < n; j += 4) passed += (th[j] <= t) + (th[j + 1] <= t) + (th[j + 2] <= t) + (th[j + 3] <= t);
    const std::uint64_t below = passed > 0 ? th[passed - 1] : 0;
    const std::uint64_t above = passed < n ? th[passed] : std::uint64_t{1} << 32;
    return t - below >= kMarginUnits && above - t >= kMarginUnits ? passed : -1;
}

// Thresholds 1 - frac(offset) of the offsets that are not whole, ascending, in units of 2^-32
// and padded; moved[p] has the bits of the offsets whose thresholds are the first p.
void makeThresholds(const double* offset, const int* whole, int count, std::uint32_t* threshold, std::uint64_t* moved,
                    int& thresholds) {
    std::vector<std::pair<double, int>> moves;
    for (int i = 0; i < count; ++i) {
        const double fraction = offset[i] - whole[i];  // exact
        if (fraction > 0) moves.emplace_back(1 - fraction, i);  // a whole offset never moves
    }
    std::sort(moves.begin(), moves.end());
    thresholds = static_cast<int>(moves.size());
    for (int j = 0; j < ((thresholds + 3) & ~3); ++j) threshold[j] = 0xFFFFFFFFu;
    moved[0] = 0;
    for (std::size_t j = 0; j < moves.size(); ++j) {
        threshold[j] = static_cast<std::uint32_t>(moves[j].first * kUnitsPerOne);
        moved[j + 1] = moved[j] | std::uint64_t{1} << moves[j].second;
    }
}

// The rows of the font's points, over every glyph.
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
        return hi < lo ? FontRows{0, 0} : FontRows{lo, hi - lo + 1};
    }();
    return rows;
}

}  // namespace

// --- glyphs and their forms ---------------------------------------------------------------------

// The pixels of one glyph in one form: its mask, the top left corner at (dx, dy) from the anchor.
struct StrokedFont::Form {
    std::uint64_t columnBits = 0, rowBits = 0;
    int dx = 0, dy = 0;
    GlyphMask mask;
};

// A glyph at one size. What every draw reads comes first, together.
struct StrokedFont::Glyph {
    int columns = 0;                  // distinct column offsets of its points
    bool phases = false;              // its columns may be placed by the thresholds
    bool byStrokes = false;           // too many columns for a form to say: always drawn by its strokes
    int thresholds = 0;
    int leftmost = 0, rightmost = 0;  // floor(n·kx) of its first and last column: it lies within them and one more
    std::uint64_t rows = 0;           // the font rows its points use
    std::uint64_t phaseRows = ~0ULL;  // the rows phaseForm holds forms for
    // 1 - frac(n·kx) of the columns that are not whole, ascending, in units of 2^-32, padded
    // to groups of four with the largest unit (never passed: t stays kMarginUnits below it).
    std::array<std::uint32_t, kMaxBits + 4> threshold{};
    std::array<Form*, kMaxBits + 1> phaseForm{};  // by thresholds passed, for phaseRows
    std::array<std::uint64_t, kMaxBits + 1> movedBits{};  // the columns one further, by thresholds passed
    // For the sums one by one, and for making forms.
    std::array<double, kMaxBits> offset{};    // n·kx, as the strokes compute it
    std::array<int, kMaxBits> whole{};        // floor(n·kx)
    std::array<int, kMaxBits> offsetUnits{};  // n = u - left, ascending
    std::deque<Form> forms;                   // a deque: phaseForm points into it
    std::size_t last = 0;                     // the form found last: texts are drawn again where they were
};

struct StrokedFont::Rows {
    int anchor = 0;
    std::uint64_t bits = 0;
    const int* whole = nullptr;  // floor(v·ky) for each font row
};

StrokedFont::StrokedFont(std::size_t keep, Copy copy) : keep_(keep), vectors_(copy == Copy::Fastest) {
    const FontRows& fr = fontRows();
    if (fr.count > kMaxBits) return;  // texts are drawn by their strokes
    const auto n = static_cast<std::size_t>(fr.count);
    for (int si = 0; si < 10; ++si) {
        const StrokeScale k = strokeScale(si + 1);
        SizeRows& r = sizeRows_[static_cast<std::size_t>(si)];
        std::vector<double> offset(n);
        r.whole.resize(n);
        r.phases = true;
        for (std::size_t i = 0; i < n; ++i) {
            offset[i] = (fr.lowest + static_cast<int>(i)) * k.y;  // as the strokes compute it
            r.whole[i] = floorToInt(offset[i]);
            r.phases = r.phases && std::fabs(offset[i]) < kLargestOffset;
        }
        r.threshold.resize(n + 4);
        r.moved.resize(n + 1);
        makeThresholds(offset.data(), r.whole.data(), fr.count, r.threshold.data(), r.moved.data(), r.thresholds);
    }
}

StrokedFont::~StrokedFont() = default;

StrokedFont::Glyph& StrokedFont::glyph(int sizeIndex, std::uint8_t code) {
    auto& slot = glyphs_[static_cast<std::size_t>(sizeIndex)][code];
    if (slot) return *slot;
    slot = std::make_unique<Glyph>();
    Glyph& g = *slot;
    const auto& fg = fontdata::kTriplex[code];
    const StrokeScale k = strokeScale(sizeIndex + 1);
    const int lowestRow = fontRows().lowest;
    std::vector<int> units;
    for (int i = 0; i < fg.count; ++i) {
        const auto& p = fontdata::kTriplexPoints[fg.first + i];
        if (p.x == fontdata::kPenUpMarker) continue;
        units.push_back(p.x - fg.left);
        g.rows |= std::uint64_t{1} << (p.y - lowestRow);
    }
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
    if (units.size() > static_cast<std::size_t>(kMaxBits)) {
        g.byStrokes = true;
        g.columns = 1;
        g.leftmost = -(1 << 30);  // wherever it is
        g.rightmost = 1 << 29;
        return g;
    }
    g.columns = static_cast<int>(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        g.offsetUnits[i] = units[i];
        g.offset[i] = units[i] * k.x;
        g.whole[i] = floorToInt(g.offset[i]);
    }
    if (g.columns == 0) return g;
    g.leftmost = g.whole[0];
    g.rightmost = g.whole[static_cast<std::size_t>(g.columns - 1)];
    g.phases = std::fabs(g.offset[0]) < kLargestOffset && std::fabs(g.offset[static_cast<std::size_t>(g.columns - 1)]) < kLargestOffset;
    makeThresholds(g.offset.data(), g.whole.data(), g.columns, g.threshold.data(), g.movedBits.data(), g.thresholds);
    return g;
}

void StrokedFont::forget() {
    for (auto& size : glyphs_)
        for (auto& g : size)
            if (g) {
                g->forms.clear();
                g->forms.shrink_to_fit();
                g->last = 0;
                g->phaseRows = ~0ULL;
                g->phaseForm.fill(nullptr);
            }
    forms_ = bytes_ = 0;
}

StrokedFont::Form& StrokedFont::form(Glyph& g, const Rows& rows, std::uint64_t columnBits, std::uint8_t code) {
    const std::uint64_t rowBits = rows.bits & g.rows;
    if (g.last < g.forms.size() && g.forms[g.last].columnBits == columnBits && g.forms[g.last].rowBits == rowBits)
        return g.forms[g.last];
    for (std::size_t i = 0; i < g.forms.size(); ++i)
        if (g.forms[i].columnBits == columnBits && g.forms[i].rowBits == rowBits) {
            g.last = i;
            return g.forms[i];
        }

    // Not seen before: the glyph's strokes, relative to the anchor, drawn once into a mask.
    const auto& fg = fontdata::kTriplex[code];
    const int lowestRow = fontRows().lowest;
    auto column = [&](int units) {
        const auto i = std::lower_bound(g.offsetUnits.begin(), g.offsetUnits.begin() + g.columns, units) - g.offsetUnits.begin();
        return g.whole[static_cast<std::size_t>(i)] + static_cast<int>((columnBits >> i) & 1);
    };
    auto row = [&](int v) {
        const int i = v - lowestRow;
        return rows.whole[i] + static_cast<int>((rowBits >> i) & 1);
    };
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -(1 << 30), y2 = -(1 << 30);
    for (int i = 0; i < fg.count; ++i) {
        const auto& p = fontdata::kTriplexPoints[fg.first + i];
        if (p.x == fontdata::kPenUpMarker) continue;
        x1 = std::min(x1, column(p.x - fg.left));
        x2 = std::max(x2, column(p.x - fg.left));
        y1 = std::min(y1, row(p.y));
        y2 = std::max(y2, row(p.y));
    }
    Form& f = g.forms.emplace_back();
    f.columnBits = columnBits;
    f.rowBits = rowBits;
    f.dx = x1;
    f.dy = y1;
    const int width = x2 - x1 + 1, height = y2 - y1 + 1;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const Surface scratch{ink.data(), width, height};
    walkStrokes(scratch, fg, [&](const auto& p) { return std::pair{column(p.x - fg.left) - x1, row(p.y) - y1}; }, 1);
    f.mask = GlyphMask::fromInk(ink.data(), width, height);
    ++forms_;
    bytes_ += f.mask.bytes() + sizeof(Form) - sizeof(GlyphMask);
    g.last = g.forms.size() - 1;
    return f;
}

void StrokedFont::draw(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color) {
    const FontRows& fr = fontRows();
    if (fr.count == 0 || fr.count > kMaxBits || !(std::fabs(x) < kFar) || !(std::fabs(y) < kFar)) {
        drawStrokedByStrokes(s, x, y, text, size, color);
        return;
    }
    const int si = std::clamp(size, 1, 10) - 1;
    const StrokeScale k = strokeScale(size);
    // Where each row of the font lands for this text, with the sums of the strokes.
    SizeRows& sr = sizeRows_[static_cast<std::size_t>(si)];
    Rows rows;
    const double b = y + 0.5;
    rows.anchor = floorToInt(b);
    rows.whole = sr.whole.data();
    const int passed = sr.phases && std::fabs(y) < kNear
                           ? thresholdsPassed(static_cast<std::uint32_t>((b - rows.anchor) * kUnitsPerOne), sr.threshold.data(), sr.thresholds)
                           : -1;
    if (passed >= 0) {
        rows.bits = sr.moved[static_cast<std::size_t>(passed)];
    } else if (y == sr.summedY) {
        rows.bits = sr.summedBits;
    } else {
        unsigned bad = 0;
        for (int i = 0; i < fr.count; ++i) {
            const int e = floorToInt(y + (fr.lowest + i) * k.y + 0.5) - rows.anchor - rows.whole[i];
            rows.bits |= static_cast<std::uint64_t>(e & 1) << i;
            bad |= static_cast<unsigned>(e) > 1u ? 1u : 0u;
        }
        if (bad) {
            drawStrokedByStrokes(s, x, y, text, size, color);
            return;
        }
        sr.summedY = y;
        sr.summedBits = rows.bits;
    }
    // A text wholly above or below the page sets no pixel. (A sum lands at most one beyond the
    // two choices: the margin of one more holds whatever the rounding.)
    if (rows.anchor + rows.whole[0] - 1 >= s.height || rows.anchor + rows.whole[fr.count - 1] + 2 < 0) return;

    // The glyphs are placed first, a batch at a time, then copied in: placing reads only what is
    // kept of the glyphs, copying only their masks and the page, so neither waits on the other's
    // memory. The order does not matter: every pixel is set to the same colour.
    if (bytes_ > keep_) forget();
    constexpr std::size_t kBatch = 32;
    PlacedMask placed[kBatch];
    std::size_t count = 0;

    auto& glyphs = glyphs_[static_cast<std::size_t>(si)];
    double pen = x;
    for (char ch : text) {
        const auto code = static_cast<std::uint8_t>(ch);
        const auto& fg = fontdata::kTriplex[code];
        if (!fg.present) continue;
        Glyph& g = glyphs[code] ? *glyphs[code] : glyph(si, code);
        const double advance = (fg.right - fg.left) * k.x;
        if (g.columns == 0) {  // a blank
            pen += advance;
            continue;
        }
        if (!(std::fabs(pen) < kFar) || g.byStrokes) {
            strokeGlyph(s, fg, pen, y, k, color);
            pen += advance;
            continue;
        }
        const double a = pen + 0.5;
        const int anchor = floorToInt(a);
        // Wholly left or right of the page, with the same margin: nothing to set.
        if (anchor + g.leftmost - 1 >= s.width || anchor + g.rightmost + 2 < 0) {
            pen += advance;
            continue;
        }
        Form* f = nullptr;
        const std::uint64_t rowBits = rows.bits & g.rows;
        const int phase = g.phases && std::fabs(pen) < kNear
                              ? thresholdsPassed(static_cast<std::uint32_t>((a - anchor) * kUnitsPerOne), g.threshold.data(), g.thresholds)
                              : -1;
        if (phase >= 0) {
            const auto p = static_cast<std::size_t>(phase);
            if (g.phaseRows == rowBits && g.phaseForm[p]) {
                f = g.phaseForm[p];
            } else {
                f = &form(g, rows, g.movedBits[p], code);
                if (g.phaseRows != rowBits) {
                    g.phaseForm.fill(nullptr);
                    g.phaseRows = rowBits;
                }
                g.phaseForm[p] = f;
            }
        }
        if (!f) {
            // Near a threshold, or far out: every column's sum as the strokes do it.
            std::uint64_t bits = 0;
            unsigned off = 0;
            for (int i = 0; i < g.columns; ++i) {
                const int e = floorToInt(pen + g.offset[static_cast<std::size_t>(i)] + 0.5) - anchor -
                              g.whole[static_cast<std::size_t>(i)];
                bits |= static_cast<std::uint64_t>(e & 1) << i;
                off |= static_cast<unsigned>(e) > 1u ? 1u : 0u;
            }
            if (off) {
                strokeGlyph(s, fg, pen, y, k, color);
                pen += advance;
                continue;
            }
            f = &form(g, rows, bits, code);
        }
        const int gx = anchor + f->dx, gy = rows.anchor + f->dy;
        if (gx >= 0 && gy >= 0 && gx <= s.width - f->mask.copiedWidth && gy <= s.height - f->mask.height) {
            placed[count++] = placeMask(f->mask, s, gx, gy);
            if (count == kBatch) {
                copyIn(placed, count, s.width, vectors_, color);
                count = 0;
            }
        } else {
            copyInClipped(s, gx, gy, f->mask, color);
        }
        pen += advance;
    }
    copyIn(placed, count, s.width, vectors_, color);
}

}  // namespace pc
