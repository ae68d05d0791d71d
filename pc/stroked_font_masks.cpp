// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/stroked_font_masks.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <utility>

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__EMSCRIPTEN__)
#include <immintrin.h>
#define MOTOGRAF_VECTOR_MASKS 1
#endif

namespace pc {

namespace {

// A band's row: each group of 32 pixels of a row is four bytes, and bit d of byte l is pixel
// 4·d + l, set where the pixel is NOT drawn. Repeated across a vector of eight groups of four
// bytes and shifted left by 7 - d in group d, that puts each pixel's bit at the top of its own
// byte, where the blend reads it: two operations spread a row of 32 pixels to bytes, and the
// blend keeps the page where the bit is set, so that it reads the page itself. A row of 16 uses
// only bits 0 to 3; one of 64 is two groups.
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

// Byte k of kSpread[b] is 0xFF when bit k of b is set.
constexpr auto kSpread = [] {
    std::array<std::uint64_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b)
        for (unsigned k = 0; k < 8; ++k)
            if ((b >> k) & 1) t[b] |= std::uint64_t{0xFF} << (8 * k);
    return t;
}();

void copyInBytewise(const PlacedMask* placed, std::size_t count, std::ptrdiff_t pitch, std::uint8_t color) {
    const std::uint64_t c = 0x0101010101010101ULL * color;
    for (const PlacedMask* g = placed; g != placed + count; ++g)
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

__attribute__((target("avx2"))) void copyInVector(const PlacedMask* placed, std::size_t count, std::ptrdiff_t pitch,
                                                  std::uint8_t color) {
    const __m256i shifts = _mm256_setr_epi32(7, 6, 5, 4, 3, 2, 1, 0);
    const __m256i c = _mm256_set1_epi8(static_cast<char>(color));
    const __m128i shifts16 = _mm256_castsi256_si128(shifts), c16 = _mm256_castsi256_si128(c);
    // Two rows a step: the second row's page is reached through the pitch, not another pointer.
    for (const PlacedMask* g = placed; g != placed + count; ++g)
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

// How bands cover the rows of a glyph. For each row its first and last set pixel (first > last
// for a row without one), the glyph's width; out come bands, each with its rows' bits appended
// to `bits`, and the columns their windows cover. The bands are chosen for the least work:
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
    int covered = 0;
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
            Band b{0,
                   static_cast<std::uint16_t>(y1),
                   static_cast<std::uint16_t>(column),
                   static_cast<std::uint16_t>(y2 - y1),
                   static_cast<std::uint8_t>(k),
                   static_cast<std::uint32_t>(bits.size())};
            std::uint8_t drawn[64];
            for (int y = y1; y < y2; ++y) {
                const std::uint8_t* line = ink + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
                for (int i = 0; i < n; ++i) drawn[i] = column + i < width ? line[column + i] : 0;
                storeRow(drawn, n, bits);
            }
            bands.push_back(b);
            covered = std::max(covered, column + n);
        });
    }
    return covered;
}

}  // namespace

GlyphMask GlyphMask::fromInk(const std::uint8_t* ink, int width, int height) {
    GlyphMask m;
    m.width = width;
    m.height = height;
    m.copiedWidth = makeBands(ink, width, height, m.bands, m.bits);
    return m;
}

void copyIn(const PlacedMask* placed, std::size_t count, std::ptrdiff_t pitch, bool vectors, std::uint8_t color) {
#ifdef MOTOGRAF_VECTOR_MASKS
    if (vectors && kVectors) {
        copyInVector(placed, count, pitch, color);
        return;
    }
#endif
    (void)vectors;
    copyInBytewise(placed, count, pitch, color);
}

void copyInClipped(Surface s, int x, int y, const GlyphMask& m, std::uint8_t color) {
    for (const Band& b : m.bands) {
        const int bytes = kBandBytes[b.kind];
        const std::uint8_t* w = m.bits.data() + b.bits;
        for (int j = 0; j < b.rows; ++j, w += bytes) {
            const int py = y + b.row + j;
            if (py < 0 || py >= s.height) continue;
            std::uint8_t* row = s.pixels + static_cast<std::ptrdiff_t>(py) * s.width;
            for (std::uint64_t drawn = drawnPixels(w, kBandWidths[b.kind]); drawn; drawn &= drawn - 1) {
                const int i = x + b.column + __builtin_ctzll(drawn);
                if (i >= 0 && i < s.width) row[i] = color;
            }
        }
    }
}

}  // namespace pc
