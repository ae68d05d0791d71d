// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/stroked_font.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define MOTOGRAF_VECTOR_MASKS 1
#endif

#include "pc/font_data.h"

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

// --- copying masks in -----------------------------------------------------------------------------

// A glyph's pixels are kept one bit a pixel in bands: runs of consecutive rows, each band a
// window of 16, 32 or 64 pixels at one column that holds every set pixel of its rows. A narrow
// glyph is one band of its whole height; a large one is mostly white space around thin strokes,
// and its bands follow the strokes, so that what is copied is near what is drawn. Rows without
// a set pixel above, below and between the bands are not copied at all.
//
// Each group of 32 pixels of a row is four bytes, and bit d of byte l is pixel 4·d + l, set
// where the pixel is NOT drawn. Repeated across a vector of eight groups of four bytes and
// shifted left by 7 - d in group d, that puts each pixel's bit at the top of its own byte,
// where the blend reads it: two operations spread a row of 32 pixels to bytes, and the blend
// keeps the page where the bit is set, so that it reads the page itself. A row of 16 uses only
// bits 0 to 3; one of 64 is two groups.
struct Band {
    std::int32_t offset;  // of its first row from the glyph's top left corner, at the form's pitch
    std::uint16_t row, column, rows;
    std::uint8_t kind;   // of kBandWidths
    std::uint32_t bits;  // where its rows begin in the form's bits, kBandBytes[kind] bytes each
};

constexpr int kBandWidths[] = {16, 32, 64};
constexpr int kBandBytes[] = {4, 4, 8};
constexpr int kKinds = 3;

// The bytes of a row of n pixels, from whether each is drawn.
void storeRow(const std::uint8_t* drawn, int n, std::vector<std::uint8_t>& out) {
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n <= 32 ? 4 : 8), 0xFF);
    for (int p = 0; p < n; ++p)
        if (drawn[p]) out[at + static_cast<std::size_t>(p / 32 * 4 + p % 4)] &= static_cast<std::uint8_t>(~(1u << (p % 32 / 4)));
}

// Bit d of b at bit 4·d.
constexpr auto kEveryFourth = [] {
    std::array<std::uint32_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned d = 0; d < 8; ++d)
            if ((b >> d) & 1) t[b] |= 1u << (4 * d);
    return t;
}();

// The pixels drawn of a stored row of n pixels, pixel k at bit k.
inline std::uint64_t drawnPixels(const std::uint8_t* row, int n) {
    std::uint64_t drawn = 0;
    for (int group = 0; group < (n + 31) / 32; ++group) {
        std::uint32_t kept = 0;
        for (int l = 0; l < 4; ++l) kept |= kEveryFourth[row[4 * group + l]] << l;
        drawn |= static_cast<std::uint64_t>(~kept) << (32 * group);
    }
    return n == 64 ? drawn : drawn & ((std::uint64_t{1} << n) - 1);
}

// A glyph placed wholly inside the page, to be copied in.
struct Placed {
    const Band *band, *end;
    const std::uint8_t* bits;
    std::uint8_t* at;  // the page pixel of the glyph's top left corner
};

// Byte k of kSpread[b] is 0xFF when bit k of b is set.
constexpr auto kSpread = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if ((b >> k) & 1) t[b] |= std::uint64_t{0xFF} << (8 * k);
    return t;
}();

void copyInBytewise(const Placed* placed, std::size_t count, std::ptrdiff_t pitch, std::uint8_t color) {
    const std::uint64_t c = 0x0101010101010101ULL * color;
    for (const Placed* g = placed; g != placed + count; ++g)
        for (const Band* b = g->band; b != g->end; ++b) {
            const int n = kBandWidths[b->kind], bytes = kBandBytes[b->kind];
            const std::uint8_t* bits = g->bits + b->bits;
            std::uint8_t* row = g->at + b->offset;
            for (int j = 0; j < b->rows; ++j, row += pitch, bits += bytes) {
                const std::uint64_t drawn = drawnPixels(bits, n);
                for (int i = 0; i < n / 8; ++i) {
                    const std::uint64_t m = kSpread[(drawn >> (8 * i)) & 0xFF];
                    std::uint64_t q;
                    std::memcpy(&q, row + 8 * i, 8);
                    q ^= (q ^ c) & m;
                    std::memcpy(row + 8 * i, &q, 8);
                }
            }
        }
}

#ifdef MOTOGRAF_VECTOR_MASKS
// The page's 32 bytes at `at`, the colour where the four bytes at `bits` say so.
__attribute__((target("avx2"))) inline void blend32(std::uint8_t* at, const std::uint8_t* bits, __m256i shifts, __m256i c) {
    std::uint32_t w;
    std::memcpy(&w, bits, 4);
    const __m256i keep = _mm256_sllv_epi32(_mm256_set1_epi32(static_cast<int>(w)), shifts);
    auto* to = reinterpret_cast<__m256i*>(at);
    _mm256_storeu_si256(to, _mm256_blendv_epi8(c, _mm256_loadu_si256(to), keep));
}

__attribute__((target("avx2"))) inline void blend16(std::uint8_t* at, const std::uint8_t* bits, __m128i shifts, __m128i c) {
    std::uint32_t w;
    std::memcpy(&w, bits, 4);
    const __m128i keep = _mm_sllv_epi32(_mm_broadcastd_epi32(_mm_cvtsi32_si128(static_cast<int>(w))), shifts);
    auto* to = reinterpret_cast<__m128i*>(at);
    _mm_storeu_si128(to, _mm_blendv_epi8(c, _mm_loadu_si128(to), keep));
}

__attribute__((target("avx2"))) void copyInVector(const Placed* placed, std::size_t count, std::ptrdiff_t pitch,
                                                  std::uint8_t color) {
    const __m256i shifts = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i c = _mm256_set1_epi8(static_cast<char>(color));
    const __m128i shifts16 = _mm256_castsi256_si128(shifts), c16 = _mm256_castsi256_si128(c);
    // Two rows a step: the second row's page is reached through the pitch, not another pointer.
    for (const Placed* g = placed; g != placed + count; ++g)
        for (const Band* b = g->band; b != g->end; ++b) {
            const std::uint8_t* bits = g->bits + b->bits;
            std::uint8_t* row = g->at + b->offset;
            std::uint8_t* const pairs = row + (b->rows & ~1) * pitch;
            std::uint8_t* const end = row + b->rows * pitch;
            switch (b->kind) {
            case 0:
                for (; row != pairs; row += 2 * pitch, bits += 8) {
                    blend16(row, bits, shifts16, c16);
                    blend16(row + pitch, bits + 4, shifts16, c16);
                }
                if (row != end) blend16(row, bits, shifts16, c16);
                break;
            case 1:
                for (; row != pairs; row += 2 * pitch, bits += 8) {
                    blend32(row, bits, shifts, c);
                    blend32(row + pitch, bits + 4, shifts, c);
                }
                if (row != end) blend32(row, bits, shifts, c);
                break;
            default:
                for (; row != end; row += pitch, bits += 8) {
                    blend32(row, bits, shifts, c);
                    blend32(row + 32, bits + 4, shifts, c);
                }
                break;
            }
        }
}
const bool kVectors = [] {
    __builtin_cpu_init();  // this runs among the static constructors
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

void copyIn(const Placed* placed, std::size_t count, std::ptrdiff_t pitch, bool vectors, std::uint8_t color) {
#ifdef MOTOGRAF_VECTOR_MASKS
    if (vectors && kVectors) {
        copyInVector(placed, count, pitch, color);
        return;
    }
#endif
    (void)vectors;
    copyInBytewise(placed, count, pitch, color);
}

// A glyph whose top left corner is at (x, y) and that the page's edges cut: only its set pixels
// are visited, each checked against the edges.
void copyInClipped(Surface s, int x, int y, const Band* band, const Band* end, const std::uint8_t* bits, std::uint8_t color) {
    for (const Band* b = band; b != end; ++b) {
        const int bytes = kBandBytes[b->kind];
        const std::uint8_t* w = bits + b->bits;
        for (int j = 0; j < b->rows; ++j, w += bytes) {
            const int py = y + b->row + j;
            if (py < 0 || py >= s.height) continue;
            std::uint8_t* row = s.pixels + static_cast<std::ptrdiff_t>(py) * s.width;
            for (std::uint64_t m = drawnPixels(w, kBandWidths[b->kind]); m; m &= m - 1) {
                const int i = x + b->column + __builtin_ctzll(m);
                if (i >= 0 && i < s.width) row[i] = color;
            }
        }
    }
}

// How bands cover the rows of a glyph. For each row its first and last set pixel (first > last
// for a row without one), the glyph's width; out come bands, each with its rows' bits appended
// to `bits`, and the columns their windows reach. The bands are chosen for the least work:
// a band costs about as much to begin as a few rows do, and a row of 64 pixels more than one of
// 16 or 32; so a glyph is cut where its strokes move far enough sideways or narrow enough.
int makeBands(const std::uint8_t* ink, int width, int height, std::vector<Band>& bands, std::vector<std::uint8_t>& bits) {
    constexpr int kBegin = 10, kRow[kKinds] = {9, 9, 14};
    std::vector<int> first(static_cast<std::size_t>(height)), last(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* line = ink + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        int f = 0, l = width - 1;
        while (f < width && !line[f]) ++f;
        while (l >= 0 && !line[l]) --l;
        first[static_cast<std::size_t>(y)] = f;
        last[static_cast<std::size_t>(y)] = l;
    }
    // The windows for a stretch of columns: 64s, and a last of the narrowest kind that holds what is left.
    auto windows = [](int span, auto&& each) {
        for (int from = 0; from < span;) {
            int k = 0;
            while (k + 1 < kKinds && span - from > kBandWidths[k]) ++k;
            each(from, k);
            from += kBandWidths[k];
        }
    };
    auto cost = [&](int span, int rows) {
        int c = 0;
        windows(span, [&](int, int k) { c += kBegin + rows * kRow[k]; });
        return c;
    };
    // best[y]: the least cost of the rows above y; from[y]: where the last band, or the rows
    // skipped, began (-1 - y for rows skipped).
    std::vector<long> best(static_cast<std::size_t>(height) + 1, std::numeric_limits<long>::max());
    std::vector<int> from(static_cast<std::size_t>(height) + 1, 0);
    best[0] = 0;
    for (int y = 0; y < height; ++y) {
        const long here = best[static_cast<std::size_t>(y)];
        if (first[static_cast<std::size_t>(y)] > last[static_cast<std::size_t>(y)]) {
            if (here < best[static_cast<std::size_t>(y) + 1]) {
                best[static_cast<std::size_t>(y) + 1] = here;
                from[static_cast<std::size_t>(y) + 1] = -1 - y;
            }
            continue;
        }
        int lo = width, hi = -1;
        for (int z = y; z < height; ++z) {
            lo = std::min(lo, first[static_cast<std::size_t>(z)]);
            hi = std::max(hi, last[static_cast<std::size_t>(z)]);
            if (first[static_cast<std::size_t>(z)] > last[static_cast<std::size_t>(z)]) continue;  // a band ends on a set row
            const long c = here + cost(hi - lo + 1, z - y + 1);
            if (c < best[static_cast<std::size_t>(z) + 1]) {
                best[static_cast<std::size_t>(z) + 1] = c;
                from[static_cast<std::size_t>(z) + 1] = y;
            }
        }
    }
    std::vector<std::pair<int, int>> runs;  // the bands' rows, [begin, end)
    for (int y = height; y > 0;) {
        const int f = from[static_cast<std::size_t>(y)];
        if (f < 0) {
            y = -1 - f;
            continue;
        }
        runs.emplace_back(f, y);
        y = f;
    }
    std::reverse(runs.begin(), runs.end());
    int reach = 0;
    for (const auto& run : runs) {
        const int y1 = run.first, y2 = run.second;  // plain names: the lambda below captures them
        int lo = width, hi = -1;
        for (int y = y1; y < y2; ++y) {
            lo = std::min(lo, first[static_cast<std::size_t>(y)]);
            hi = std::max(hi, last[static_cast<std::size_t>(y)]);
        }
        const int span = hi - lo + 1;
        windows(span, [&](int at, int k) {
            const int n = kBandWidths[k];
            // A band of one window is moved left as far as its pixels let it, to stay within the
            // glyph: fewer glyphs near the page's right edge are then copied pixel by pixel.
            const int column = n >= span ? std::min(lo, std::max(width, n) - n) : lo + at;
            Band b{0, static_cast<std::uint16_t>(y1), static_cast<std::uint16_t>(column), static_cast<std::uint16_t>(y2 - y1),
                   static_cast<std::uint8_t>(k), static_cast<std::uint32_t>(bits.size())};
            std::uint8_t drawn[64];
            for (int y = y1; y < y2; ++y) {
                const std::uint8_t* line = ink + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                for (int i = 0; i < n; ++i) drawn[i] = column + i < width ? line[column + i] : 0;
                storeRow(drawn, n, bits);
            }
            bands.push_back(b);
            reach = std::max(reach, column + n);
        });
    }
    return reach;
}

}  // namespace

// --- glyphs and their forms ---------------------------------------------------------------------

// The pixels of one glyph in one form: the bands of its mask, the top left corner at (dx, dy)
// from the anchor. The bands' offsets are for pages `pitch` wide, and are made again for a page
// of another width.
struct StrokedFont::Form {
    std::uint64_t columnBits = 0, rowBits = 0;
    int dx = 0, dy = 0, width = 0, height = 0;
    int reach = 0;  // columns from the left corner that the bands cover, as they are copied in
    int pitch = 0;
    std::vector<Band> bands;
    std::vector<std::uint8_t> bits;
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
    f.width = x2 - x1 + 1;
    f.height = y2 - y1 + 1;
    std::vector<std::uint8_t> ink(static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height), 0);
    const Surface scratch{ink.data(), f.width, f.height};
    walkStrokes(scratch, fg, [&](const auto& p) { return std::pair{column(p.x - fg.left) - x1, row(p.y) - y1}; }, 1);
    f.reach = makeBands(ink.data(), f.width, f.height, f.bands, f.bits);
    ++forms_;
    bytes_ += f.bands.size() * sizeof(Band) + f.bits.size() + sizeof(Form);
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
    Placed placed[kBatch];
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
        const Band* const bands = f->bands.data();
        if (gx >= 0 && gy >= 0 && gx <= s.width - f->reach && gy <= s.height - f->height) {
            if (f->pitch != s.width) {
                for (Band& band : f->bands) band.offset = band.row * s.width + band.column;
                f->pitch = s.width;
            }
            placed[count++] = {bands, bands + f->bands.size(), f->bits.data(), s.pixels + static_cast<std::ptrdiff_t>(gy) * s.width + gx};
            if (count == kBatch) {
                copyIn(placed, count, s.width, vectors_, color);
                count = 0;
            }
        } else {
            copyInClipped(s, gx, gy, bands, bands + f->bands.size(), f->bits.data(), color);
        }
        pen += advance;
    }
    copyIn(placed, count, s.width, vectors_, color);
}

}  // namespace pc
