// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/raster.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

using pc::PixelOp;
using pc::Surface;

// Checks the pixels that the drawing routines leave on off-screen pages. A test makes a Page,
// hands its Surface to pc:: calls that write straight into the page's bytes, then reads them back
// through at, lit or px. What to expect comes from simple geometry, from a second drawing that
// must agree, or from a slow pixel-by-pixel formula. The random tests use fixed seeds, so a
// failing case comes back when run again with the same standard library.
struct Page {
    // px must stay declared before s: members are built in declaration order, and s takes the
    // address of px's buffer. For the same reason px must not be resized, and a copied Page would
    // still draw into the first one's pixels.
    Page(int w, int h) : px(static_cast<std::size_t>(w * h), 0), s{px.data(), w, h} {}
    std::vector<std::uint8_t> px;
    Surface s;
    int at(int x, int y) const { return s.at(x, y); }
    // Colour 0 counts as unlit, so a test that relies on this set has to draw in another colour on
    // a page of zeros. Repeats merge: a pixel written twice counts once.
    std::set<std::pair<int, int>> lit() const {
        std::set<std::pair<int, int>> out;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (s.at(x, y)) out.insert({x, y});
        return out;
    }
};

TEST(Line, OnePixelPerStepAlongTheMajorAxisWithBothEnds) {
    struct Case {
        int x1, y1, x2, y2;
    };
    for (const Case c : {Case{10, 10, 100, 40}, Case{100, 40, 10, 10}, Case{5, 5, 5, 60}, Case{0, 0, 30, 30},
                         Case{50, 50, 50, 50}, Case{70, 10, 20, 90}}) {
        Page p(200, 120);
        pc::drawLine(p.s, c.x1, c.y1, c.x2, c.y2, 15, false, PixelOp::Copy);
        const auto lit = p.lit();
        // The longer extent gives the steps and the starting pixel adds one: (10, 10) to (100, 40)
        // has max(90, 30) = 90 steps, so 91 pixels, and the point (50, 50) has 0 steps and 1
        // pixel. A second pixel where the line shifts sideways would raise the count.
        const int steps = std::max(std::abs(c.x2 - c.x1), std::abs(c.y2 - c.y1));
        EXPECT_EQ(lit.size(), static_cast<std::size_t>(steps + 1));
        EXPECT_TRUE(lit.count({c.x1, c.y1}) && lit.count({c.x2, c.y2}));
    }
}

TEST(Line, ThickLinesAreThreeParallelLinesAcrossTheMajorAxis) {
    Page h(100, 100), v(100, 100);
    pc::drawLine(h.s, 10, 50, 90, 50, 15, true, PixelOp::Copy);  // horizontal: rows 49..51
    // Columns 10 to 90 inclusive are 81, in three rows: 243 pixels. Thickness adds nothing beyond
    // the two ends, which is why (9, 50) must stay dark.
    EXPECT_EQ(h.lit().size(), 81u * 3);
    EXPECT_TRUE(h.at(10, 49) && h.at(10, 51) && h.at(90, 49) && !h.at(9, 50) && !h.at(10, 48));
    pc::drawLine(v.s, 50, 10, 50, 90, 15, true, PixelOp::Copy);  // vertical: columns 49..51
    EXPECT_EQ(v.lit().size(), 81u * 3);
    EXPECT_TRUE(v.at(49, 10) && v.at(51, 90) && !v.at(48, 50));
}

TEST(Line, XorTwiceRestoresThePictureEvenClippedAndThick) {
    std::mt19937 rng(7);
    // The range reaches 300 beyond the left, right and top edges, so many lines are cut or miss
    // the page. Colour 0 is left out because an exclusive-or with it changes nothing.
    std::uniform_int_distribution<int> coord(-300, 940), colour(1, 15);
    Page p(640, 350);
    for (auto& b : p.px) b = static_cast<std::uint8_t>(rng() & 15);
    const auto before = p.px;
    int drawn = 0;
    for (int i = 0; i < 200; ++i) {
        const int x1 = coord(rng), y1 = coord(rng), x2 = coord(rng), y2 = coord(rng);
        const bool thick = i % 2;
        const auto c = static_cast<std::uint8_t>(colour(rng));
        pc::drawLine(p.s, x1, y1, x2, y2, c, thick, PixelOp::Xor);
        // Counts the lines that changed something, so that the test can't pass merely because
        // nothing was drawn.
        drawn += p.px != before;
        pc::drawLine(p.s, x1, y1, x2, y2, c, thick, PixelOp::Xor);
        ASSERT_TRUE(p.px == before) << x1 << "," << y1 << " " << x2 << "," << y2 << (thick ? " thick" : "");
    }
    EXPECT_GT(drawn, 100);  // most of them cross the page
}

TEST(Line, ClippingKeepsExactlyThePixelsOfTheWholeLine) {
    // The same line drawn on a page and on a larger page in which the first sits: the pixels
    // inside must agree, whatever part of the line lies outside, at every edge.
    std::mt19937 rng(11);
    // The second end, and in two cases of three the first as well, lies within 20 pixels or so of
    // the small page. Shifted by 100 it falls at 80 to 220, well inside the big page, so such near
    // lines are drawn there uncut and serve as the reference. Far lines are cut on both pages, but
    // at edges 100 or more pixels apart.
    std::uniform_int_distribution<int> coord(-40000, 40000), near(-20, 120);
    for (int i = 0; i < 400; ++i) {
        const bool far = i % 3 == 0;
        const int x1 = far ? coord(rng) : near(rng), y1 = far ? coord(rng) : near(rng);
        const int x2 = near(rng), y2 = near(rng);
        const bool thick = i % 2;
        Page small(100, 100), big(300, 300);
        pc::drawLine(small.s, x1, y1, x2, y2, 15, thick, PixelOp::Copy);
        pc::drawLine(big.s, x1 + 100, y1 + 100, x2 + 100, y2 + 100, 15, thick, PixelOp::Copy);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                ASSERT_EQ(small.at(x, y), big.at(x + 100, y + 100)) << x1 << "," << y1 << " " << x2 << "," << y2;
    }
}

TEST(Line, EveryStepFollowsTheRoundingRuleAlsoForVeryLongLines) {
    // Step i of a line of n major steps and m minor steps is at minor offset floor(i·m/n + 1/2).
    struct Case {
        int x1, y1, x2, y2;
    };
    // Two of these must light nothing. The first is still near y = -15000 when it crosses the
    // page's columns, and the falling diagonal keeps x + y = -1, so it slips past the corner (0,
    // 0) without touching it.
    for (const Case c : {Case{-70000, -30000, 70000, 60}, Case{0, 0, 639, 349}, Case{639, 0, 0, 349},
                         Case{-32768, 32767, 32767, -32768}, Case{5, -65535, 60, 65535}}) {
        Page p(640, 350);
        pc::drawLine(p.s, c.x1, c.y1, c.x2, c.y2, 15, false, PixelOp::Copy);
        // 64-bit because the product 2·i·m below outgrows 32 bits: the first line has n = 140000
        // and m = 30060, which gives about 8.4e9 at its last step.
        const long long dx = c.x2 - c.x1, dy = c.y2 - c.y1;
        const bool xMajor = std::llabs(dx) >= std::llabs(dy);
        const long long n = xMajor ? std::llabs(dx) : std::llabs(dy), m = xMajor ? std::llabs(dy) : std::llabs(dx);
        std::set<std::pair<int, int>> expected;
        for (long long i = 0; i <= n; ++i) {
            // The rule in whole numbers, with no floating-point error. For the line from (5,
            // -65535) to (60, 65535), n = 131070 and m = 55; step 65535 reaches y = 0 at offset
            // 27.5, and (7208850 + 131070) / 262140 = 28, so x = 33. The offset is rounded before
            // its sign is applied, so a half goes away from the starting point in either
            // direction.
            const long long q = (2 * i * m + n) / (2 * n);
            const long long x = xMajor ? c.x1 + (dx < 0 ? -i : i) : c.x1 + (dx < 0 ? -q : q);
            const long long y = xMajor ? c.y1 + (dy < 0 ? -q : q) : c.y1 + (dy < 0 ? -i : i);
            if (x >= 0 && x < 640 && y >= 0 && y < 350) expected.insert({static_cast<int>(x), static_cast<int>(y)});
        }
        EXPECT_EQ(p.lit(), expected) << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2;
    }
}

TEST(Line, EntirelyOutsideDrawsNothing) {
    Page p(640, 350);
    pc::drawLine(p.s, -1, -1, -1, -1, 15, true, PixelOp::Xor);  // the rod's first erase
    EXPECT_EQ(p.at(0, 0), 0);                                   // a thick point at (-1, -1) spreads along x only: (-2..0, -1)
    pc::drawLine(p.s, -1, -1, -1, -1, 15, false, PixelOp::Xor);
    pc::drawLine(p.s, 700, 10, 900, 300, 15, true, PixelOp::Copy);
    // Row 400 is far enough below the last row, 349, that the extra rows of a thick line stay off
    // the page too.
    pc::drawLine(p.s, -50, 400, 600, 400, 15, true, PixelOp::Copy);
    EXPECT_TRUE(p.lit().empty());
}

TEST(Ellipse, CircleHasItsFourExtremesAndIsSymmetric) {
    Page p(100, 100);
    pc::drawEllipse(p.s, 50, 50, 15, 15, 15);
    for (auto [x, y] : {std::pair{65, 50}, {35, 50}, {50, 35}, {50, 65}}) EXPECT_EQ(p.at(x, y), 15) << x << "," << y;
    const auto lit = p.lit();
    for (auto [x, y] : lit) {
        // Mirroring about the centre 50 turns x into 100 - x. Swapping x and y is a valid mirror
        // only because both centre coordinates are equal.
        EXPECT_TRUE(lit.count({100 - x, y}) && lit.count({x, 100 - y}) && lit.count({y, x}));
        const double r = std::hypot(x - 50, y - 50);
        EXPECT_NEAR(r, 15.0, 0.75);
    }
}

TEST(Ellipse, FlattenedEllipseReachesItsSemiAxes) {
    Page p(200, 200);
    pc::drawEllipse(p.s, 100, 100, 70, 54, 11);
    const auto lit = p.lit();
    // The starting values lie outside the page on the wrong side, so an empty drawing fails the
    // four checks below.
    int minY = 1000, maxY = -1, minX = 1000, maxX = -1;
    for (auto [x, y] : lit) {
        minY = std::min(minY, y), maxY = std::max(maxY, y), minX = std::min(minX, x), maxX = std::max(maxX, x);
    }
    EXPECT_EQ(minX, 30);
    EXPECT_EQ(maxX, 170);
    EXPECT_EQ(minY, 46);
    EXPECT_EQ(maxY, 154);
    // A closed curve: every lit pixel has a lit neighbour on each side along the curve.
    for (auto [x, y] : lit) {
        // Diagonal neighbours count, and the pixel itself is left out by (dx || dy). An open end
        // would have only one neighbour.
        int neighbours = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) neighbours += (dx || dy) && lit.count({x + dx, y + dy});
        EXPECT_GE(neighbours, 2) << x << "," << y;
    }
}

TEST(Ellipse, RadiusZeroIsOnePoint) {
    Page p(20, 20);
    pc::drawEllipse(p.s, 5, 5, 0, 0, 12);
    EXPECT_EQ(p.lit(), (std::set<std::pair<int, int>>{{5, 5}}));
}

TEST(Fill, BarTakesCornersInAnyOrderAndClips) {
    Page a(50, 50), b(50, 50);
    pc::fillRect(a.s, 10, 5, 20, 15, pc::fillPattern(1), 5);
    pc::fillRect(b.s, 20, 15, 10, 5, pc::fillPattern(1), 5);
    EXPECT_TRUE(a.px == b.px);
    // Both corners belong to the bar: 10 to 20 is 11 columns and 5 to 15 is 11 rows.
    EXPECT_EQ(a.lit().size(), 11u * 11u);
    Page c(50, 50);
    pc::fillRect(c.s, -10, -10, 60, 3, pc::fillPattern(1), 65);  // colour 65 is 1: its low four bits
    // Of rows -10 to 3 only 0 to 3 remain, across all 50 columns: 200 pixels.
    EXPECT_EQ(c.lit().size(), 50u * 4u);
    EXPECT_EQ(c.at(0, 0), 1);
}

TEST(Fill, SlantedThickLinesPatternLeavesTheRestBackground) {
    Page p(64, 64);
    // Starting from 9, neither the fill colour nor the background, shows whether the pattern's
    // gaps are really written as 0 and not skipped.
    for (auto& b : p.px) b = 9;
    pc::fillRect(p.s, 0, 0, 63, 63, pc::fillPattern(4), 14);
    int yellow = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            EXPECT_TRUE(p.at(x, y) == 14 || p.at(x, y) == 0);
            yellow += p.at(x, y) == 14;
            // Slanted like "/": going down a row moves the stripe one pixel left.
            if (y > 0 && x < 63) {
                EXPECT_EQ(p.at(x, y), p.at(x + 1, y - 1));
            }
        }
    // Three pixels in eight carry the colour: 4096 · 3 / 8 = 1536.
    EXPECT_EQ(yellow, 64 * 64 * 3 / 8);
}

TEST(Fill, ArrowHeadPolygon) {
    Page p(640, 350);
    // The outline is closed by repeating its first point. The tip is at (395, 175), and the
    // slanted sides pass exactly through (385, 165) and (385, 185), so those two checks also
    // require the edge itself to be filled.
    const std::vector<pc::IntPoint> tri = {{380, 160}, {380, 190}, {395, 175}, {380, 160}};
    pc::fillPolygon(p.s, tri, pc::fillPattern(1), 5);
    EXPECT_EQ(p.at(380, 175), 5);
    EXPECT_EQ(p.at(394, 175), 5);
    EXPECT_EQ(p.at(385, 165), 5);
    EXPECT_EQ(p.at(385, 185), 5);
    EXPECT_EQ(p.at(396, 175), 0);
    EXPECT_EQ(p.at(390, 162), 0);
    EXPECT_EQ(p.at(379, 175), 0);
}

TEST(Image, EveryOperationAtEveryClippedOffset) {
    // A 37 x 5 picture of varied pixels (with long zero runs) pasted at offsets that cut it at
    // odd and even columns, against the pixel-by-pixel meaning of each operation.
    Page src(37, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 37; ++x)
            src.px[static_cast<std::size_t>(y * 37 + x)] =
                static_cast<std::uint8_t>((x > 20 && x < 30) ? 0 : (x * 7 + y * 3) & 15);
    std::vector<std::uint8_t> buf(pc::imageBytes(37, 5));
    pc::getImage(src.s, 0, 0, 36, 4, buf.data());
    const PixelOp ops[] = {PixelOp::Copy, PixelOp::Xor, PixelOp::Or, PixelOp::And, PixelOp::Not};
    for (PixelOp op : ops)
        for (int x : {-3, -2, 0, 1, 20, 27}) {
            Page dst(48, 5);
            // 5 is odd, so the multiples taken modulo 16 run through all sixteen colours.
            for (std::size_t i = 0; i < dst.px.size(); ++i) dst.px[i] = static_cast<std::uint8_t>((i * 5) & 15);
            const auto before = dst.px;
            pc::putImage(dst.s, x, 0, buf.data(), buf.size(), op);
            for (int yy = 0; yy < 5; ++yy)
                for (int xx = 0; xx < 48; ++xx) {
                    // The picture's column for this page column: pasted at -3, page column 0 shows
                    // picture column 3. Outside 0 to 36 the old pixel must survive.
                    const int sx = xx - x;
                    const std::uint8_t old = before[static_cast<std::size_t>(yy * 48 + xx)];
                    std::uint8_t want = old;
                    if (sx >= 0 && sx < 37) {
                        const std::uint8_t v = src.px[static_cast<std::size_t>(yy * 37 + sx)];
                        // Copy and Not ignore the old pixel. Not inverts the picture's own value;
                        // the mask is needed because ~ works on a wider int: 5 becomes 10.
                        want = op == PixelOp::Copy ? v
                            : op == PixelOp::Xor   ? old ^ v
                            : op == PixelOp::Or    ? old | v
                            : op == PixelOp::And   ? old & v
                                                   : static_cast<std::uint8_t>(~v & 15);
                    }
                    ASSERT_EQ(dst.at(xx, yy), want) << static_cast<int>(op) << " at " << x << ": " << xx << "," << yy;
                }
        }
}

TEST(Image, GetThenPutRestoresAndOrCombines) {
    Page p(100, 100);
    pc::fillRect(p.s, 10, 10, 30, 20, pc::fillPattern(1), 5);  // magenta 0101
    std::vector<std::uint8_t> buf(pc::imageBytes(41, 31));
    pc::getImage(p.s, 0, 0, 40, 30, buf.data());
    EXPECT_LE(pc::imageBytes(41, 31), pc::imageSizePc(41, 31));
    Page q(100, 100);
    pc::fillRect(q.s, 0, 0, 99, 99, pc::fillPattern(1), 10);  // light green 1010
    pc::putImage(q.s, 50, 60, buf.data(), buf.size(), PixelOp::Or);
    EXPECT_EQ(q.at(50 + 15, 60 + 15), 15);  // 0101 | 1010
    EXPECT_EQ(q.at(50 + 5, 60 + 5), 10);    // background 0 leaves what was there
    Page r(100, 100);
    pc::putImage(r.s, 0, 0, buf.data(), buf.size(), PixelOp::Copy);
    for (int y = 0; y <= 30; ++y)
        for (int x = 0; x <= 40; ++x) ASSERT_EQ(r.at(x, y), p.at(x, y)) << x << "," << y;
    // Only picture columns and rows 0 to 9 land on the page, all background since the bar starts
    // at 10, so the corner stays 0. The next paste shows more: (90, 95) is picture pixel (15, 15),
    // inside the bar.
    pc::putImage(r.s, 90, 90, buf.data(), buf.size(), PixelOp::Or);  // clipped at the edges, no fault
    EXPECT_EQ(r.at(99, 99), 0);
    pc::putImage(r.s, 75, 80, buf.data(), buf.size(), PixelOp::Or);
    EXPECT_EQ(r.at(90, 95), 5);
}

}  // namespace
