// SPDX-License-Identifier: GPL-3.0-or-later
// The stroked font's glyph masks against its strokes, pixel for pixel: every glyph at every size
// at the sub-pixel positions texts reach, inside the page and cut by each of its edges; then
// through the adapter, in both text directions and both write modes; and both ways of copying
// masks in, on pages of several widths.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "pc/adapter.h"
#include "pc/font_data.h"
#include "pc/stroked_font.h"

namespace {

// A page of random colours: a mask that sets a pixel it should not, or leaves one out, shows.
struct Page {
    int width, height;
    std::vector<std::uint8_t> pixels;
    Page(int w, int h, unsigned seed) : width(w), height(h), pixels(static_cast<std::size_t>(w * h)) {
        std::mt19937 rng(seed);
        for (auto& p : pixels) p = static_cast<std::uint8_t>(rng() & 15);
    }
    pc::Surface surface() { return {pixels.data(), width, height}; }
};

// Where two pages first differ, for the failure message.
std::string firstDifference(const Page& a, const Page& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto i = static_cast<std::size_t>(y * a.width + x);
            if (a.pixels[i] != b.pixels[i])
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): " + std::to_string(a.pixels[i]) + " instead of " +
                    std::to_string(b.pixels[i]);
        }
    return "none";
}

std::string allGlyphs() {
    std::string s;
    for (int c = 0; c < 256; ++c)
        if (pc::fontdata::kTriplex[c].present) s.push_back(static_cast<char>(c));
    return s;
}

std::string describe(double x, double y, const std::string& text, int size) {
    char b[96];
    std::snprintf(b, sizeof b, "size %d at (%.17g, %.17g), %zu characters: ", size, x, y, text.size());
    return b + text;
}

// Draws each text both ways on a page of its own and compares the pages.
struct Comparison {
    pc::StrokedFont& font;
    Page fast, strokes;
    Comparison(pc::StrokedFont& f, int w, int h, unsigned seed) : font(f), fast(w, h, seed), strokes(w, h, seed) {}
    void afresh(unsigned seed) { fast = strokes = Page(fast.width, fast.height, seed); }
    void draw(double x, double y, const std::string& text, int size, std::uint8_t color) {
        font.draw(fast.surface(), x, y, text, size, color);
        pc::drawStrokedByStrokes(strokes.surface(), x, y, text, size, color);
        ASSERT_TRUE(fast.pixels == strokes.pixels)
            << describe(x, y, text, size) << "\nfirst difference at " << firstDifference(fast, strokes);
    }
};

// Fractions of the starting pen and y that texts meet: whole numbers, halves (centred texts),
// the advances and offsets of a size, thirds and fifths (the condensed sizes), and values a few
// rounding steps either side of those, where the sums of the strokes decide.
std::vector<double> fractions(int size) {
    const pc::StrokeScale k = pc::strokeScale(size);
    std::vector<double> base = {0,   0.5, 0.25,    0.75,    1.0 / 3,  2.0 / 3,  0.2,
                                0.6, k.x, 3 * k.x, 7 * k.x, 16 * k.y, -9 * k.y, 0.5 - k.x};
    std::vector<double> out;
    for (double b : base) {
        const double f = b - std::floor(b);
        double below = f, above = f;
        out.push_back(f);
        for (int i = 0; i < 3; ++i) {
            below = std::nextafter(below, -1.0);
            above = std::nextafter(above, 2.0);
        }
        out.push_back(below);
        out.push_back(above);
        out.push_back(f - 1e-10);
        out.push_back(f + 1e-10);
    }
    return out;
}

TEST(StrokedFont, EveryGlyphAtEverySizeAndFractionAsItsStrokes) {
    // One font throughout, so that masks made at one place are used again at others.
    pc::StrokedFont font;
    const std::string glyphs = allGlyphs();
    std::mt19937 rng(7);
    for (int size = 1; size <= 10; ++size) {
        const pc::StrokeScale k = pc::strokeScale(size);
        const auto lineHeight = static_cast<int>(std::ceil(34 * k.y)) + 2;
        const std::vector<double> fx = fractions(size);
        Comparison page(font, 640, 480, static_cast<unsigned>(size));
        int line = 0;
        for (std::size_t i = 0; i < fx.size() * 2; ++i) {
            // A shuffled run of every glyph, as much as fits from the left margin; the pen's
            // fraction then changes from glyph to glyph as in any text.
            std::string text = glyphs;
            std::shuffle(text.begin(), text.end(), rng);
            while (pc::strokedWidth(text, size) > 600) text.pop_back();
            const double x = 5 + fx[i % fx.size()];
            const double y = (line + 0.5) * lineHeight + fx[(i * 7 + 3) % fx.size()];
            page.draw(x, y, text, size, static_cast<std::uint8_t>(1 + i % 15));
            if (::testing::Test::HasFatalFailure()) return;
            if (++line * lineHeight + lineHeight > 480) {
                line = 0;
                page.afresh(static_cast<unsigned>(size * 100 + i));
            }
        }
    }
}

TEST(StrokedFont, CutByEveryEdgeOfThePageAsItsStrokes) {
    pc::StrokedFont font;
    const std::string glyphs = allGlyphs();
    std::mt19937 rng(11);
    for (int size = 1; size <= 10; ++size) {
        const pc::StrokeScale k = pc::strokeScale(size);
        const double h = 34 * k.y;
        std::string text = glyphs;
        std::shuffle(text.begin(), text.end(), rng);
        while (pc::strokedWidth(text, size) > 400) text.pop_back();
        const double w = pc::strokedWidth(text, size);
        struct At {
            double x, y;
        };
        // Across the left and right edges (where a wide mask row no longer fits), the top and
        // bottom, each corner, and wholly outside.
        const At places[] = {
            {-w / 2, 100},        {-w + 3.3, 100},  {640 - w / 2, 100}, {640 - 20.5, 100}, {640 - 3.25, 100},     {100, -h / 4},
            {100, 5.5},           {100, 480 - 4.5}, {100, 480 + h / 4}, {-w / 2, -h / 4},  {640 - w / 2, -h / 4}, {-w / 2, 480},
            {640 - w / 2, 480.3}, {-w - 40, 100},   {700, 100},         {100, -h - 30},    {100, 480 + h + 30},   {-30000.5, 100},
            {30000.25, 100},      {100, -30000},    {-70000.5, 200},    {100.5, 70000.25}};
        for (const At& at : places) {
            Comparison page(font, 640, 480, 3);
            page.draw(at.x, at.y, text, size, 14);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // A page narrower than a mask row: every glyph is cut.
        Comparison narrow(font, 12, 40, 4);
        narrow.draw(-3.5, 20, text, size, 9);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(StrokedFont, MasksLetGoAndMadeAgainGiveTheSamePixels) {
    // Holding nothing, every draw lets the masks go and makes them again.
    pc::StrokedFont forgetful(0);
    const std::string glyphs = allGlyphs();
    for (int size = 1; size <= 10; ++size) {
        Comparison page(forgetful, 640, 480, 5);
        std::string text = glyphs.substr(static_cast<std::size_t>(size) * 7, 30);
        while (pc::strokedWidth(text, size) > 600) text.pop_back();
        for (double y : {60.0, 60.5, 61.25}) {
            page.draw(7.5, y, text, size, 12);
            page.draw(7.5, y + 200, text + text, size, 10);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    EXPECT_LT(forgetful.bytes(), std::size_t{64} << 10);
}

TEST(StrokedFont, ATextMovedByWholePixelsFindsEveryMaskItNeedsMadeAlready) {
    // Masks are kept by where a glyph's points land relative to its anchor pixel, not by the
    // place: moved by whole pixels, a text makes no new one. At sizes 4, 7 and 9 every advance and
    // offset is a short binary fraction, so the moved pens have exactly the fractions they had;
    // half a pixel over they do not, and new masks are made. Each text is drawn on two sets of
    // rows first, so that the moved draws come after the other's and look their masks up anew.
    const std::string glyphs = allGlyphs();
    for (int size : {4, 7, 9}) {
        pc::StrokedFont font;
        Comparison page(font, 640, 480, 17);
        for (std::size_t from = 0; from < glyphs.size();) {
            std::string text;
            while (from < glyphs.size() && pc::strokedWidth(text + glyphs[from], size) < 300) text += glyphs[from++];
            page.afresh(static_cast<unsigned>(from));
            page.draw(5.25, 100.5, text, size, 11);
            page.draw(5.25, 300.75, text, size, 12);
            const std::size_t made = font.masks();
            page.draw(5.25 + 211, 100.5 + 150, text, size, 13);
            page.draw(5.25 + 300, 300.75 + 60, text, size, 14);
            page.draw(5.25 + 107, 100.5 - 37, text, size, 15);
            if (::testing::Test::HasFatalFailure()) return;
            EXPECT_EQ(font.masks(), made) << describe(5.25, 100.5, text, size);
            page.draw(5.75 + 211, 100.5 + 150, text, size, 9);
            if (::testing::Test::HasFatalFailure()) return;
            EXPECT_GT(font.masks(), made) << describe(5.75, 100.5, text, size);
        }
    }
}

TEST(StrokedFont, BothWaysOfCopyingOnPagesOfChangingWidthAsItsStrokes) {
    // Each font keeps its masks from page to page, so a mask made for one width of page is
    // copied into pages of others; the byte-at-a-time copy is the one machines without the
    // vector operations use. Inside the page, across its right and bottom edges, and on a
    // page narrower than the widest glyphs.
    const std::string glyphs = allGlyphs();
    struct Width {
        int width, height;
    };
    const Width widths[] = {{640, 480}, {333, 200}, {640, 480}, {57, 90}, {1024, 300}};
    for (const auto copy : {pc::StrokedFont::Copy::Fastest, pc::StrokedFont::Copy::Bytewise}) {
        pc::StrokedFont font(std::size_t{4} << 20, copy);
        std::mt19937 rng(13);
        for (int size = 1; size <= 10; ++size) {
            const double h = 34 * pc::strokeScale(size).y;
            for (const Width& w : widths) {
                std::string text = glyphs;
                std::shuffle(text.begin(), text.end(), rng);
                while (pc::strokedWidth(text, size) > w.width - 10) text.pop_back();
                const double tw = pc::strokedWidth(text, size);
                Comparison page(font, w.width, w.height, static_cast<unsigned>(size));
                const double x[] = {3.25, w.width - tw / 2, 5.5}, y[] = {h / 2 + 1.5, h / 2 + 2.75, w.height - h / 3};
                for (int i = 0; i < 3; ++i) {
                    page.draw(x[i], y[i], text, size, static_cast<std::uint8_t>(2 + i));
                    if (::testing::Test::HasFatalFailure()) return;
                }
            }
        }
    }
}

// Through the adapter: the same calls on one that draws texts stroke by stroke.
struct TwoAdapters {
    pc::Adapter fast, strokes;
    TwoAdapters(int driver, int mode) {
        strokes.textByStrokes = true;
        for (pc::Adapter* a : {&fast, &strokes}) {
            a->init(driver, mode);
            a->setFillStyle(9, 6);  // a patterned background under the texts
            a->bar(0, 0, 639, 479);
        }
    }
    template <typename F>
    void both(F f) {
        f(fast);
        f(strokes);
    }
    bool same() {
        for (int p = 0; p < fast.pageCount(); ++p) {
            const pc::Surface a = fast.page(p), b = strokes.page(p);
            if (std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.width * a.height)) != 0) return false;
        }
        return true;
    }
};

TEST(StrokedFont, ThroughTheAdapterInBothDirectionsAndWriteModesAsItsStrokes) {
    const char* texts[] = {"Velocit\x85 angolare w1: ", "x = R * cos(\xE9t)", "\xEA \xE3 \xE0\xE2\xE4\xE5\xE7\xE8\xEB\xED\xEE",
                           "N\xF8 giri, perch\x82 pi\x97", "{ "};
    struct Mode {
        int driver, mode;
    };
    for (const Mode m : {Mode{9, 2}, Mode{9, 1}}) {
        for (unsigned direction : {0u, 1u})
            for (int write : {0, 1}) {
                TwoAdapters t(m.driver, m.mode);
                int n = 0;
                for (unsigned size = 1; size <= 10; ++size)
                    for (unsigned h = 0; h <= 2; ++h)
                        for (unsigned v = 0; v <= 2; ++v) {
                            const char* text = texts[n % 5];
                            const int x = (n * 97) % 700 - 30, y = (n * 53) % 400 - 20;
                            ++n;
                            t.both([&](pc::Adapter& a) {
                                a.setWriteMode(write);
                                a.setColor(static_cast<unsigned>(n));
                                a.setTextStyle(1, direction, size);
                                a.setTextJustify(h, v);
                                a.outTextXY(x, y, text);
                                a.moveTo(x, y + 30);
                                a.outText(text);
                                a.outText(text);
                            });
                        }
                EXPECT_TRUE(t.same()) << "mode " << m.driver << "/" << m.mode << ", direction " << direction << ", write mode "
                                      << write;
            }
    }
}

TEST(StrokedFont, TextsCopyInTheExclusiveOrWriteMode) {
    // Write mode governs lines only: a text drawn twice in it stays drawn.
    pc::Adapter copy, exclusive;
    for (pc::Adapter* a : {&copy, &exclusive}) {
        a->init(9, 2);
        a->setFillStyle(1, 5);
        a->bar(0, 0, 639, 479);
        a->setColor(14);
        a->setTextStyle(1, 0, 5);
    }
    exclusive.setWriteMode(1);
    for (pc::Adapter* a : {&copy, &exclusive})
        for (int i = 0; i < 2; ++i) a->outTextXY(40, 140, "1 - Rotazioni accoppiate ");
    const pc::Surface a = copy.page(0), b = exclusive.page(0);
    EXPECT_EQ(std::memcmp(a.pixels, b.pixels, 640 * 480), 0);
    int yellow = 0;
    for (int i = 0; i < 640 * 480; ++i) yellow += b.pixels[i] == 14;
    EXPECT_GT(yellow, 500);
}

}  // namespace
