// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pc {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    std::int64_t q = a / b;
    if ((a % b != 0) && (a < 0)) --q;
    return q;
}
std::int64_t ceilDiv(std::int64_t a, std::int64_t b) { return -floorDiv(-a, b); }

template <PixelOp Op>
inline void combine(std::uint8_t& p, std::uint8_t c) {
    if constexpr (Op == PixelOp::Copy) p = c;
    else if constexpr (Op == PixelOp::Xor) p = static_cast<std::uint8_t>(p ^ c);
    else if constexpr (Op == PixelOp::Or) p = static_cast<std::uint8_t>(p | c);
    else if constexpr (Op == PixelOp::And) p = static_cast<std::uint8_t>(p & c);
    else p = static_cast<std::uint8_t>(~c & 0x0F);
}

// The line in its own frame: major coordinate a = a1 + sa·i, minor b = b1 + sb·q(i) with
// q(i) = floor((2·i·m + n) / (2·n)) for i = 0..n.
struct LineFrame {
    int n = 0, m = 0;  // steps along the major axis, along the minor axis
    int a1 = 0, b1 = 0;
    int sa = 1, sb = 1;
    int aLimit = 0, bLimit = 0;               // page extent along each axis
    std::ptrdiff_t aStride = 0, bStride = 0;  // pixel offset of one step along each axis
};

// The steps i (within 0..n) whose pixels can touch the page: major coordinate on the page and
// minor coordinate within [-ext, bLimit - 1 + ext].
bool visibleSteps(const LineFrame& f, int ext, std::int64_t& iLo, std::int64_t& iHi) {
    iLo = 0;
    iHi = f.n;
    // Both ends within the range: nothing to clip (the usual case, and worth no division).
    const int a2 = f.a1 + f.sa * f.n, b2 = f.b1 + f.sb * f.m;
    const int bLo = -ext, bHi = f.bLimit - 1 + ext;
    if (f.a1 >= 0 && f.a1 < f.aLimit && a2 >= 0 && a2 < f.aLimit && f.b1 >= bLo && f.b1 <= bHi && b2 >= bLo && b2 <= bHi)
        return true;
    if (f.sa > 0) {
        iLo = std::max<std::int64_t>(iLo, -f.a1);
        iHi = std::min<std::int64_t>(iHi, f.aLimit - 1 - f.a1);
    } else {
        iLo = std::max<std::int64_t>(iLo, f.a1 - (f.aLimit - 1));
        iHi = std::min<std::int64_t>(iHi, f.a1);
    }
    if (iLo > iHi) return false;
    std::int64_t qLo, qHi;
    if (f.sb > 0) {
        qLo = bLo - f.b1;
        qHi = bHi - f.b1;
    } else {
        qLo = f.b1 - bHi;
        qHi = f.b1 - bLo;
    }
    if (f.m == 0) return qLo <= 0 && 0 <= qHi;
    const std::int64_t n2 = 2 * static_cast<std::int64_t>(f.n), m2 = 2 * static_cast<std::int64_t>(f.m);
    iLo = std::max(iLo, ceilDiv(n2 * qLo - f.n, m2));
    iHi = std::min(iHi, ceilDiv(n2 * (qHi + 1) - f.n, m2) - 1);
    return iLo <= iHi;
}

// Walks the line's steps. The minor coordinate of step i is floor(i·m/n + 1/2); it is computed
// as a 24.40 fixed-point sum whose per-step increment is rounded up, which gives exactly that
// value for every step of lines up to 65535 steps long (the error stays below 2^-24, while a
// value that is not a whole number lies at least 1/(2n) >= 2^-17 below the next one). No step
// depends on a branch, so random slopes cost no mispredictions.
template <PixelOp Op, bool Thick, bool Patterned, bool Long>
struct LineWalker {
    std::uint8_t* pixels;
    std::ptrdiff_t aOff;  // offset of the current step's major coordinate (minor part excluded)
    std::uint64_t acc;    // (minor offset + 1/2) in 24.40 fixed point
    std::int64_t i;       // step index, for the line style
    const std::uint64_t k;
    const std::int64_t m, n;  // for lines too long for the fixed-point sum
    const int b1, sb, bLimit;
    const std::ptrdiff_t aStride, bStride, side;
    const std::uint8_t c;
    const std::uint16_t pattern;

    template <bool Checked>
    void walk(std::int64_t count) {
        for (; count > 0; --count) {
            const auto q = Long ? static_cast<std::ptrdiff_t>((2 * i * m + n) / (2 * n)) : static_cast<std::ptrdiff_t>(acc >> 40);
            std::uint8_t* p = pixels + aOff + q * bStride;
            if (!Patterned || ((pattern >> (15 - (i & 15))) & 1)) {
                if constexpr (Thick) {
                    const int b = b1 + sb * static_cast<int>(q);
                    if (!Checked || (b - 1 >= 0 && b - 1 < bLimit)) combine<Op>(p[-side], c);
                    if (!Checked || (b >= 0 && b < bLimit)) combine<Op>(*p, c);
                    if (!Checked || (b + 1 >= 0 && b + 1 < bLimit)) combine<Op>(p[side], c);
                } else {
                    combine<Op>(*p, c);
                }
            }
            aOff += aStride;
            acc += k;
            ++i;
        }
    }
};

template <PixelOp Op, bool Thick, bool Patterned, bool Long>
void lineSteps(const LineFrame& f, Surface s, std::uint8_t c, std::uint16_t pattern, std::int64_t iLo, std::int64_t iHi) {
    const std::uint64_t k = f.n == 0
        ? 0
        : ((static_cast<std::uint64_t>(f.m) << 40) + static_cast<std::uint64_t>(f.n) - 1) / static_cast<std::uint64_t>(f.n);
    const std::uint64_t acc = static_cast<std::uint64_t>(iLo) * k + (std::uint64_t{1} << 39);
    const int a = f.a1 + f.sa * static_cast<int>(iLo);
    // aStride and bStride carry the signs of the steps; sa·aStride is the stride of +1. The
    // minor coordinate b1 is counted in the start offset, its steps come from acc.
    const std::ptrdiff_t aOff =
        static_cast<std::ptrdiff_t>(a) * (f.aStride * f.sa) + static_cast<std::ptrdiff_t>(f.b1) * (f.bStride * f.sb);
    LineWalker<Op, Thick, Patterned, Long> w{
        s.pixels, aOff, acc, iLo, k, f.m, f.n, f.b1, f.sb, f.bLimit, f.aStride, f.bStride, f.bStride * f.sb, c, pattern};
    if constexpr (Thick) {
        // Away from the page's edges across the line, its three pixels need no test.
        std::int64_t jLo, jHi;
        if (!visibleSteps(f, -1, jLo, jHi) || jLo > iHi || jHi < iLo) {
            w.template walk<true>(iHi - iLo + 1);
            return;
        }
        jLo = std::max(jLo, iLo);
        jHi = std::min(jHi, iHi);
        w.template walk<true>(jLo - iLo);
        w.template walk<false>(jHi - jLo + 1);
        w.template walk<true>(iHi - jHi);
    } else {
        w.template walk<false>(iHi - iLo + 1);
    }
}

template <PixelOp Op, bool Thick, bool Patterned>
void lineSteps(const LineFrame& f, Surface s, std::uint8_t c, std::uint16_t pattern) {
    std::int64_t iLo, iHi;
    if (!visibleSteps(f, Thick ? 1 : 0, iLo, iHi)) return;
    // Lines between 16-bit ends have at most 65535 steps; longer ones take the exact division.
    if (f.n <= 65535) lineSteps<Op, Thick, Patterned, false>(f, s, c, pattern, iLo, iHi);
    else lineSteps<Op, Thick, Patterned, true>(f, s, c, pattern, iLo, iHi);
}

template <PixelOp Op>
void lineOp(const LineFrame& f, Surface s, std::uint8_t c, bool thick, std::uint16_t pattern) {
    const bool patterned = pattern != 0xFFFF;
    if (thick) {
        if (patterned) lineSteps<Op, true, true>(f, s, c, pattern);
        else lineSteps<Op, true, false>(f, s, c, pattern);
    } else {
        if (patterned) lineSteps<Op, false, true>(f, s, c, pattern);
        else lineSteps<Op, false, false>(f, s, c, pattern);
    }
}

}  // namespace

void drawLine(Surface s, int x1, int y1, int x2, int y2, std::uint8_t color, bool thick, PixelOp op, std::uint16_t pattern) {
    const int dx = x2 - x1, dy = y2 - y1;
    const int adx = std::abs(dx), ady = std::abs(dy);
    LineFrame f;
    const std::ptrdiff_t row = s.width;
    if (adx >= ady) {
        f.n = adx;
        f.m = ady;
        f.a1 = x1;
        f.b1 = y1;
        f.sa = dx < 0 ? -1 : 1;
        f.sb = dy < 0 ? -1 : 1;
        f.aLimit = s.width;
        f.bLimit = s.height;
        f.aStride = f.sa;
        f.bStride = f.sb * row;
    } else {
        f.n = ady;
        f.m = adx;
        f.a1 = y1;
        f.b1 = x1;
        f.sa = dy < 0 ? -1 : 1;
        f.sb = dx < 0 ? -1 : 1;
        f.aLimit = s.height;
        f.bLimit = s.width;
        f.aStride = f.sa * row;
        f.bStride = f.sb;
    }
    color &= 0x0F;
    switch (op) {
    case PixelOp::Copy: lineOp<PixelOp::Copy>(f, s, color, thick, pattern); break;
    case PixelOp::Xor: lineOp<PixelOp::Xor>(f, s, color, thick, pattern); break;
    case PixelOp::Or: lineOp<PixelOp::Or>(f, s, color, thick, pattern); break;
    case PixelOp::And: lineOp<PixelOp::And>(f, s, color, thick, pattern); break;
    case PixelOp::Not: lineOp<PixelOp::Not>(f, s, color, thick, pattern); break;
    }
}

void drawEllipse(Surface s, int cx, int cy, int rx, int ry, std::uint8_t color) {
    color &= 0x0F;
    auto plot = [&](int x, int y) {
        if (s.contains(x, y))
            s.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(s.width) + static_cast<std::size_t>(x)] = color;
    };
    // Each point of the first quadrant once, then its mirror images without repeating the
    // points that lie on an axis.
    auto plot4 = [&](int x, int y) {
        plot(cx + x, cy + y);
        if (x != 0) plot(cx - x, cy + y);
        if (y != 0) plot(cx + x, cy - y);
        if (x != 0 && y != 0) plot(cx - x, cy - y);
    };
    if (rx <= 0 || ry <= 0) {
        if (rx <= 0 && ry <= 0) plot(cx, cy);
        else if (rx <= 0)
            for (int y = -ry; y <= ry; ++y) plot(cx, cy + y);
        else
            for (int x = -rx; x <= rx; ++x) plot(cx + x, cy);
        return;
    }
    // Midpoint rule with every quantity scaled by 4 to stay in whole numbers.
    const std::int64_t a2 = static_cast<std::int64_t>(rx) * rx, b2 = static_cast<std::int64_t>(ry) * ry;
    std::int64_t x = 0, y = ry;
    // Region 1: slope above -1, step x.
    std::int64_t d = 4 * b2 - 4 * a2 * ry + a2;  // 4 * (b2 - a2*ry + a2/4)
    while (b2 * x < a2 * y) {
        plot4(static_cast<int>(x), static_cast<int>(y));
        if (d < 0) {
            d += 4 * b2 * (2 * x + 3);
        } else {
            d += 4 * b2 * (2 * x + 3) + 4 * a2 * (2 - 2 * y);
            --y;
        }
        ++x;
    }
    // Region 2: step y, from the point reached down to the axis.
    d = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
    while (y >= 0) {
        plot4(static_cast<int>(x), static_cast<int>(y));
        if (d > 0) {
            d += 4 * a2 * (3 - 2 * y);
        } else {
            d += 4 * b2 * (2 * x + 2) + 4 * a2 * (3 - 2 * y);
            ++x;
        }
        --y;
    }
}

const FillPattern& fillPattern(int style) {
    static const std::array<FillPattern, kFillStyles> kPatterns = {{
        {0, 0, 0, 0, 0, 0, 0, 0},                          // 0 empty: background
        {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // 1 solid
        {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0},              // 2 horizontal lines
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // 3 thin slashes
        {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // 4 thick slashes
        {0x07, 0x83, 0xC1, 0xE0, 0x70, 0x38, 0x1C, 0x0E},  // 5 thick backslashes
        {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // 6 thin backslashes
        {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // 7 hatch
        {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // 8 cross hatch
        {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // 9 interleave
        {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // 10 wide dots
        {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // 11 close dots
    }};
    if (style < 0 || style >= kFillStyles) return kPatterns[1];
    return kPatterns[static_cast<std::size_t>(style)];
}

namespace {

void fillSpan(Surface s, int y, int xa, int xb, const FillPattern& pattern, std::uint8_t color) {
    if (y < 0 || y >= s.height) return;
    xa = std::max(xa, 0);
    xb = std::min(xb, s.width - 1);
    if (xa > xb) return;
    std::uint8_t* row = s.pixels + static_cast<std::ptrdiff_t>(y) * s.width;
    const std::uint8_t bits = pattern[static_cast<std::size_t>(y & 7)];
    if (bits == 0xFF) {
        std::memset(row + xa, color, static_cast<std::size_t>(xb - xa + 1));
    } else if (bits == 0) {
        std::memset(row + xa, 0, static_cast<std::size_t>(xb - xa + 1));
    } else {
        for (int x = xa; x <= xb; ++x) row[x] = ((bits >> (7 - (x & 7))) & 1) ? color : 0;
    }
}

}  // namespace

void fillRect(Surface s, int x1, int y1, int x2, int y2, const FillPattern& pattern, std::uint8_t color) {
    color &= 0x0F;
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    y1 = std::max(y1, 0);
    y2 = std::min(y2, s.height - 1);
    for (int y = y1; y <= y2; ++y) fillSpan(s, y, x1, x2, pattern, color);
}

void fillPolygon(Surface s, const std::vector<IntPoint>& pts, const FillPattern& pattern, std::uint8_t color) {
    color &= 0x0F;
    if (pts.size() < 3) return;
    int yMin = pts[0].y, yMax = pts[0].y;
    for (const auto& p : pts) {
        yMin = std::min(yMin, p.y);
        yMax = std::max(yMax, p.y);
    }
    yMin = std::max(yMin, 0);
    yMax = std::min(yMax, s.height - 1);
    std::vector<std::pair<std::int64_t, std::int64_t>> crossings;  // x as numerator / positive denominator
    for (int y = yMin; y <= yMax; ++y) {
        crossings.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            IntPoint a = pts[i], b = pts[(i + 1) % pts.size()];
            if (a.y == b.y) continue;
            if (a.y > b.y) std::swap(a, b);
            if (y < a.y || y >= b.y) continue;
            // x = a.x + (y - a.y)·(b.x - a.x)/(b.y - a.y), kept exact as a fraction.
            const std::int64_t den = b.y - a.y;
            const std::int64_t num = static_cast<std::int64_t>(a.x) * den + static_cast<std::int64_t>(y - a.y) * (b.x - a.x);
            crossings.emplace_back(num, den);
        }
        std::sort(crossings.begin(), crossings.end(),
                  [](const auto& l, const auto& r) { return l.first * r.second < r.first * l.second; });
        for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
            const auto xa = ceilDiv(crossings[k].first, crossings[k].second);
            const auto xb = floorDiv(crossings[k + 1].first, crossings[k + 1].second);
            if (xa <= xb)
                fillSpan(s, y, static_cast<int>(std::max<std::int64_t>(xa, -1)),
                         static_cast<int>(std::min<std::int64_t>(xb, s.width)), pattern, color);
        }
    }
}

std::size_t imageBytes(int width, int height) {
    return 4 + static_cast<std::size_t>(height) * static_cast<std::size_t>((width + 1) / 2);
}

std::size_t imageSizePc(int width, int height) {
    return 6 + static_cast<std::size_t>(height) * 4u * static_cast<std::size_t>((width + 7) / 8);
}

void getImage(Surface s, int x1, int y1, int x2, int y2, std::uint8_t* buf) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    buf[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
    buf[1] = static_cast<std::uint8_t>((w - 1) >> 8);
    buf[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
    buf[3] = static_cast<std::uint8_t>((h - 1) >> 8);
    const std::size_t stride = static_cast<std::size_t>((w + 1) / 2);
    for (int j = 0; j < h; ++j) {
        std::uint8_t* row = buf + 4 + static_cast<std::size_t>(j) * stride;
        std::memset(row, 0, stride);
        for (int i = 0; i < w; ++i) {
            const int x = x1 + i, y = y1 + j;
            const std::uint8_t v = s.contains(x, y) ? s.at(x, y) : 0;
            row[i / 2] |= static_cast<std::uint8_t>((i & 1) ? v : (v << 4));
        }
    }
}

namespace {

// One row of packed pixels onto the page. For OR and XOR a zero pixel changes nothing, and the
// pictures pasted that way (circles, an arrow) are mostly zero: whole zero words are skipped.
template <PixelOp Op>
void putRow(const std::uint8_t* row, std::uint8_t* out, int i0, int i1) {
    int i = i0;
    auto one = [&](int k) {
        const std::uint8_t v = (k & 1) ? (row[k / 2] & 0x0F) : (row[k / 2] >> 4);
        combine<Op>(out[k], v);
    };
    if (i < i1 && (i & 1)) one(i++);
    constexpr bool zeroIsNothing = Op == PixelOp::Or || Op == PixelOp::Xor;
    while (i + 1 < i1) {
        if constexpr (zeroIsNothing) {
            if (i + 16 <= i1) {
                std::uint64_t word;
                std::memcpy(&word, row + i / 2, sizeof word);
                if (word == 0) {
                    i += 16;
                    continue;
                }
            }
        }
        const std::uint8_t b = row[i / 2];
        combine<Op>(out[i], static_cast<std::uint8_t>(b >> 4));
        combine<Op>(out[i + 1], static_cast<std::uint8_t>(b & 0x0F));
        i += 2;
    }
    if (i < i1) one(i);
}

template <PixelOp Op>
void putRows(Surface s, int x, int y, const std::uint8_t* buf, int w, int h) {
    const std::size_t stride = static_cast<std::size_t>((w + 1) / 2);
    const int i0 = std::max(0, -x), i1 = std::min(w, s.width - x);
    const int j0 = std::max(0, -y), j1 = std::min(h, s.height - y);
    for (int j = j0; j < j1; ++j)
        putRow<Op>(buf + 4 + static_cast<std::size_t>(j) * stride, s.pixels + static_cast<std::ptrdiff_t>(y + j) * s.width + x,
                   i0, i1);
}

}  // namespace

void putImage(Surface s, int x, int y, const std::uint8_t* buf, std::size_t size, PixelOp op) {
    if (size < 4) return;
    const int w = (buf[0] | (buf[1] << 8)) + 1;
    const int h = (buf[2] | (buf[3] << 8)) + 1;
    if (size < imageBytes(w, h)) return;
    switch (op) {
    case PixelOp::Copy: putRows<PixelOp::Copy>(s, x, y, buf, w, h); break;
    case PixelOp::Xor: putRows<PixelOp::Xor>(s, x, y, buf, w, h); break;
    case PixelOp::Or: putRows<PixelOp::Or>(s, x, y, buf, w, h); break;
    case PixelOp::And: putRows<PixelOp::And>(s, x, y, buf, w, h); break;
    case PixelOp::Not: putRows<PixelOp::Not>(s, x, y, buf, w, h); break;
    }
}

}  // namespace pc
