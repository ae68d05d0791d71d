// SPDX-License-Identifier: GPL-3.0-or-later
// The palettes against what the screens really draw: every demonstration run headless with its
// keys and recorded, each frame read back, and every pixel that differs from the colour most of
// the pixels around it show (a stroke of text, a line, a dot) taken as that colour drawn on that
// background. The trace says which colours are written as text. Each pair must then read in each
// palette, by the contrast ratio of relative luminances (sRGB, as WCAG 2 has it), and no two
// colours of a palette may look alike (CIELAB distance; for the colour-blind palette also as a
// protanope and a deuteranope see them, by Machado, Oliveira and Fernandes 2009).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include "hosts/files/png_io.h"
#include "hosts/output/palettes.h"
#include "pc/adapter.h"
#include "tests/support/gif_read.h"
#include "tests/support/run.h"
#include "tests/support/trace.h"

namespace {

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kCinegraf = CINEGRAF_EXE;

std::string times(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

struct Run {
    std::string name, program, keys;
};

// Every screen: the title and its ellipse, the credits, the index and its echoes, each
// demonstration's form (with a value refused), its animation, its closing question.
std::vector<Run> runs() {
    const std::string past = "tc{wait 400}";
    std::vector<Run> r;
    r.push_back({"title", kMotograf, "{wait 11990}@{wait 10}t{wait 100}c{wait 400}5{wait 600}{F7}{wait 600}x{wait 600}0"});
    r.push_back({"rotations", kMotograf,
                 past +
                     "1{wait 600}5{Enter}0.5{Enter}0.25{Enter}60{Enter}{wait 100}-0.3{Enter}1{Enter}40{Enter}0.7{Enter}"
                     "1.5{Enter}30{Enter}{wait 100}n{wait 5000}x{wait 500}n{wait 100}k{wait 600}0"});
    r.push_back({"helix", kMotograf,
                 past +
                     "2{wait 600}60{Enter}2{Enter}3{Enter}{wait 24000}x{wait 500}s{wait 100}25{Enter}1.5{Enter}-7{Enter}"
                     "{wait 2000}x{wait 100}y{wait 100}n{wait 10}k{wait 600}0"});
    {
        std::string keys = past + "3{wait 600}";
        for (int m = 1; m <= 8; ++m)
            keys += std::to_string(m) + "{wait 4000}x{wait 200}" + (m < 8 ? "s{wait 600}" : "n{wait 600}0");
        r.push_back({"pendulum", kMotograf, keys});
    }
    r.push_back({"rod set-up and flight", kMotograf,
                 past + "4{wait 4600}s{Enter}{wait 100}AAAARR{Enter}{wait 100}AAAAAB{Enter}{wait 100}s{Enter}{wait 100}" +
                     times(15, "A") + "{Enter}{wait 100}" + times(60, "A") +
                     "D{Enter}{wait 100}x{wait 100}2{Enter}200{Enter}0.02{Enter}{wait 100}S{wait 100}s{wait 100}s{wait 100}"
                     "k{wait 2500}x{wait 600}0"});
    r.push_back({"rod newest frame", kMotograf,
                 past + "4{wait 4600}n{Enter}{Enter}n{Enter}" + times(30, "A") +
                     "{Enter}x3{Enter}150{Enter}0.05{Enter}Nss{wait 100}k{wait 1000}x{wait 600}0"});
    r.push_back({"rod plain", kCinegraf,
                 past +
                     "4{wait 4600}n{Enter}{Enter}n{Enter}{Enter}x1{Enter}10{Enter}0.05{Enter}nnn{wait 100}k{wait 1000}x"
                     "{wait 600}0"});
    return r;
}

// The EGA colour a recorded pixel shows (the original palette), or -1.
int egaIndex(const hosts::Rgb& c) {
    const auto& ega = pc::egaPalette();
    for (int i = 0; i < 16; ++i)
        if (ega[static_cast<std::size_t>(i)] == c) return i;
    return -1;
}

struct Pairs {
    // [foreground][background]: the most pixels of that colour on that background on the
    // screen at once.
    std::array<std::array<long, 16>, 16> most{};
    std::set<int> textColours;
};

// Follows a recording frame by frame: each pixel whose colour is not the one that most of the
// 5 x 5 pixels around it show stands on that colour, and the pairs on the screen are counted.
class PairCounter {
public:
    void frame(const testing_support::GifFrameShown& f) {
        const auto& img = f.picture;
        if (idx_.empty()) {
            w_ = img.width;
            h_ = img.height;
            idx_.assign(static_cast<std::size_t>(w_ * h_), -1);
            pair_.assign(static_cast<std::size_t>(w_ * h_), -1);
        }
        const int x0 = std::max(0, f.left - 2), x1 = std::min(w_, f.left + f.width + 2);
        const int y0 = std::max(0, f.top - 2), y1 = std::min(h_, f.top + f.height + 2);
        for (int y = f.top; y < f.top + f.height; ++y)
            for (int x = f.left; x < f.left + f.width; ++x) idx_[at(x, y)] = static_cast<signed char>(egaIndex(img.at(x, y)));
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const int c = idx_[at(x, y)];
                std::array<int, 16> n{};
                for (int yy = std::max(0, y - 2); yy <= std::min(h_ - 1, y + 2); ++yy)
                    for (int xx = std::max(0, x - 2); xx <= std::min(w_ - 1, x + 2); ++xx)
                        if (const int k = idx_[at(xx, yy)]; k >= 0) ++n[static_cast<std::size_t>(k)];
                int most = 0;
                for (int k = 1; k < 16; ++k)
                    if (n[static_cast<std::size_t>(k)] > n[static_cast<std::size_t>(most)]) most = k;
                const int now = c >= 0 && most != c ? c * 16 + most : -1;
                int& was = pair_[at(x, y)];
                if (was == now) continue;
                if (was >= 0) --count_[static_cast<std::size_t>(was)];
                if (now >= 0) ++count_[static_cast<std::size_t>(now)];
                was = now;
            }
        for (std::size_t k = 0; k < 256; ++k) most_[k] = std::max(most_[k], count_[k]);
    }
    void addTo(Pairs& p) const {
        for (std::size_t k = 0; k < 256; ++k) p.most[k / 16][k % 16] = std::max(p.most[k / 16][k % 16], most_[k]);
    }

private:
    std::size_t at(int x, int y) const { return static_cast<std::size_t>(y * w_ + x); }
    int w_ = 0, h_ = 0;
    std::vector<signed char> idx_;
    std::vector<int> pair_;
    std::array<long, 256> count_{}, most_{};
};

Pairs drawnPairs() {
    Pairs all;
    for (const Run& r : runs()) {
        const std::string dir = testing_support::scratchDir();
        std::string keys = r.keys;
        if (keys.find('@') == std::string::npos) keys.insert(0, "@");
        keys.replace(keys.find('@'), 1, "{record " + dir + "/run.gif}");
        const auto res =
            testing_support::runProgram(r.program, {"--headless", "--keys", keys, "--trace", dir + "/trace"}, {}, 300);
        EXPECT_EQ(res.exitCode, 0) << r.name << ": " << res.err;
        std::ifstream in(dir + "/trace");
        std::stringstream s;
        s << in.rdbuf();
        int colour = 15, console = 7;
        for (const auto& call : testing_support::parseTrace(s.str())) {
            if (call.name == "SetColor") colour = static_cast<int>(call.arg(0) & 15);
            if (call.name == "TextColor") console = static_cast<int>(call.arg(0) & 15);
            if (call.name == "OutText" || call.name == "OutTextXY") all.textColours.insert(colour);
            if (call.name == "ReadReal" || call.name == "ReadChar") all.textColours.insert(console);  // the echo
        }
        PairCounter counter;
        EXPECT_TRUE(testing_support::forEachGifFrame(dir + "/run.gif", [&](const testing_support::GifFrameShown& f) {
            counter.frame(f);
        })) << r.name;
        counter.addTo(all);
    }
    return all;
}

// --- Colour science, by the book ---------------------------------------------------------------

double linear(std::uint8_t c) {
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
std::uint8_t encoded(double v) {
    v = std::clamp(v, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(255 * (v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055)));
}
double luminance(const hosts::Rgb& c) { return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b); }
double contrast(const hosts::Rgb& a, const hosts::Rgb& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// CIE 1976 L*a*b* distance, D65 white.
double deltaE(const hosts::Rgb& a, const hosts::Rgb& b) {
    auto lab = [](const hosts::Rgb& c) {
        const double r = linear(c.r), g = linear(c.g), bl = linear(c.b);
        const double x = (0.4124 * r + 0.3576 * g + 0.1805 * bl) / 0.95047, y = 0.2126 * r + 0.7152 * g + 0.0722 * bl,
                     z = (0.0193 * r + 0.1192 * g + 0.9505 * bl) / 1.08883;
        auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : t * 24389.0 / 27 / 116 + 16.0 / 116; };
        return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
    };
    const auto p = lab(a), q = lab(b);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}
// Machado et al. 2009, severity 1, on linear RGB.
using Matrix = std::array<std::array<double, 3>, 3>;
constexpr Matrix kProtanopia = {
    {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia = {
    {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}};
hosts::Rgb seenWith(const Matrix& m, const hosts::Rgb& c) {
    const double v[3] = {linear(c.r), linear(c.g), linear(c.b)};
    auto row = [&](int i) { return encoded(m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2]); };
    return {row(0), row(1), row(2)};
}

TEST(Palettes, TheColourScienceGivesTheBooksNumbers) {
    // White on black is 21:1, the EGA blue on black 1.58:1 (luminance 0.0290), the light grey
    // on that blue 5.72:1 (0.402 for the grey).
    EXPECT_NEAR(contrast({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(luminance({0, 0, 170}), 0.0290, 5e-5);
    EXPECT_NEAR(contrast({0, 0, 170}, {0, 0, 0}), 1.580, 5e-4);
    EXPECT_NEAR(contrast({170, 170, 170}, {0, 0, 170}), 5.72, 5e-3);
    // Three colours drawn on one another pairwise can be no more than sqrt(21) = 4.58:1 apart:
    // black, white and the grey between them (luminance 0.179) nearly reach it, 4.56 and 4.61.
    EXPECT_NEAR(contrast({0, 0, 0}, {117, 117, 117}), 4.56, 5e-3);
    EXPECT_NEAR(contrast({117, 117, 117}, {255, 255, 255}), 4.61, 5e-3);
    // L* of white 100, of black 0; the EGA blue and light blue 28.2 apart.
    EXPECT_NEAR(deltaE({255, 255, 255}, {0, 0, 0}), 100.0, 1e-6);
    EXPECT_NEAR(deltaE({0, 0, 170}, {85, 85, 255}), 28.2, 0.05);
    // A deuteranope sees the EGA green and brown 10.2 apart, where the eye sees 95.6; a
    // protanope its cyan and light grey 6.1 apart (37.6); the colours seen rounded to 8 bits.
    EXPECT_NEAR(deltaE(seenWith(kDeuteranopia, {0, 170, 0}), seenWith(kDeuteranopia, {170, 85, 0})), 10.18, 0.05);
    EXPECT_NEAR(deltaE({0, 170, 0}, {170, 85, 0}), 95.6, 0.05);
    EXPECT_NEAR(deltaE(seenWith(kProtanopia, {0, 170, 170}), seenWith(kProtanopia, {170, 170, 170})), 6.09, 0.05);
}

// A pair drawn on the screen in fewer pixels at once than this is no text or line: the corners
// where two areas meet, the one pixel of the title's passing spark.
constexpr long kFewest = 20;

struct Drawn {
    int fg, bg;
    bool text;      // the foreground (or the background) is written as text somewhere
    bool triangle;  // a third colour is drawn on (or under) both: see the worked numbers above
};

std::vector<Drawn> drawn(const Pairs& p) {
    std::array<std::array<bool, 16>, 16> side{};
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
            if (p.most[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)] >= kFewest) side[a][b] = side[b][a] = true;
    std::vector<Drawn> out;
    for (int a = 0; a < 16; ++a)
        for (int b = a + 1; b < 16; ++b) {
            if (!side[a][b]) continue;
            bool triangle = false;
            for (int c = 0; c < 16; ++c) triangle = triangle || (side[a][c] && side[b][c]);
            out.push_back({a, b, p.textColours.contains(a) || p.textColours.contains(b), triangle});
        }
    return out;
}

TEST(Palettes, EveryPairTheScreensDrawReadsInItsPalette) {
    const Pairs p = drawnPairs();
    const auto pairs = drawn(p);
    // What the screens draw: texts in black, cyan, light grey, light green, light cyan, light red,
    // yellow and white; among the pairs, white trajectories on the blue, cyan text on that blue
    // and on a white box, the index's yellow and light cyan on magenta.
    EXPECT_EQ(p.textColours, (std::set<int>{0, 3, 7, 10, 11, 12, 14, 15}));
    auto has = [&](int a, int b) {
        return std::any_of(pairs.begin(), pairs.end(),
                           [&](const Drawn& d) { return d.fg == std::min(a, b) && d.bg == std::max(a, b); });
    };
    for (const auto& [a, b] : {std::pair{15, 1}, {3, 1}, {3, 15}, {14, 5}, {11, 5}, {0, 3}, {15, 0}})
        EXPECT_TRUE(has(a, b)) << a << " " << b;
    ASSERT_GE(pairs.size(), 20u);

    using hosts::Palette;
    // The original's worst: cyan by light magenta, 1.09:1, light cyan by yellow 1.15:1.
    const auto& original = hosts::paletteColours(Palette::original);
    EXPECT_NEAR(contrast(original[3], original[13]), 1.09, 0.01);
    EXPECT_TRUE(has(3, 13));

    struct Demand {
        Palette palette;
        double lines, text;  // the least ratio of a pair, and of a pair with a text colour
        double triangle;     // of a pair in a triangle (at most 4.58 is to be had)
    };
    const Demand demands[] = {
        {Palette::contrast, 7.0, 7.0, 4.2},
        {Palette::projector, 3.0, 4.5, 3.8},
        {Palette::colourblind, 3.0, 4.5, 4.2},
    };
    std::ifstream in(MOTOGRAF_SOURCE_DIR "/README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    for (const Demand& d : demands) {
        SCOPED_TRACE(hosts::paletteName(d.palette));
        const auto& c = hosts::paletteColours(d.palette);
        double worst = 99;
        for (const Drawn& pair : pairs) {
            const double r = contrast(c[static_cast<std::size_t>(pair.fg)], c[static_cast<std::size_t>(pair.bg)]);
            worst = std::min(worst, r);
            const double want = pair.triangle ? std::min(d.triangle, d.lines) : pair.text ? d.text : d.lines;
            EXPECT_GE(r, pair.triangle ? std::max(want, 3.0) : want) << pair.fg << " by " << pair.bg;
        }
        // The README gives each palette's worst pair.
        char said[80];
        std::snprintf(said, sizeof said,
                      d.palette == Palette::contrast        ? "in `%s` every pair reaches %.2f:1"
                          : d.palette == Palette::projector ? "in `%s` every pair %.2f:1"
                                                            : "in `%s` %.2f:1",
                      hosts::paletteName(d.palette), worst);
        EXPECT_NE(readme.str().find(said), std::string::npos) << said;
    }
}

TEST(Palettes, NoTwoColoursAlike) {
    // CIELAB distances: the original's closest, blue and light blue, 28.2 apart; every palette
    // keeps its sixteen at least 15 apart (side by side, 2.3 is the least the eye tells).
    for (const auto palette :
         {hosts::Palette::original, hosts::Palette::projector, hosts::Palette::contrast, hosts::Palette::colourblind}) {
        SCOPED_TRACE(hosts::paletteName(palette));
        const auto& c = hosts::paletteColours(palette);
        double least = 999;
        for (std::size_t i = 0; i < 16; ++i)
            for (std::size_t j = i + 1; j < 16; ++j) least = std::min(least, deltaE(c[i], c[j]));
        EXPECT_GE(least, 15.0);
    }
    // As a protanope and a deuteranope see the colour-blind palette: what the screens put side by
    // side at least 15 apart, and any two of the sixteen at least 6 (the original has cyan and
    // light grey 6.1 apart for a protanope, green and brown 10.2 for a deuteranope).
    const auto pairs = drawn(drawnPairs());
    const auto& c = hosts::paletteColours(hosts::Palette::colourblind);
    for (const Matrix* m : {&kProtanopia, &kDeuteranopia}) {
        std::array<hosts::Rgb, 16> seen{};
        for (std::size_t i = 0; i < 16; ++i) seen[i] = seenWith(*m, c[i]);
        for (const Drawn& pair : pairs)
            EXPECT_GE(deltaE(seen[static_cast<std::size_t>(pair.fg)], seen[static_cast<std::size_t>(pair.bg)]), 15.0)
                << pair.fg << " by " << pair.bg;
        for (std::size_t i = 0; i < 16; ++i)
            for (std::size_t j = i + 1; j < 16; ++j) EXPECT_GE(deltaE(seen[i], seen[j]), 6.0) << i << " " << j;
    }
}

TEST(Palettes, TheOriginalIsTheAdaptersAndLeavesEveryPictureAlone) {
    EXPECT_EQ(hosts::paletteColours(hosts::Palette::original), pc::egaPalette());
    std::array<hosts::Rgb, 16> shown = pc::egaPalette();
    shown[0] = pc::egaPalette()[1];  // SetBkColor(1): index 0 shows the blue
    EXPECT_EQ(hosts::shownColours(hosts::Palette::original, shown), shown);
    // Another palette shows index 0 as it shows the background's colour.
    const auto projected = hosts::shownColours(hosts::Palette::projector, shown);
    EXPECT_EQ(projected[0], hosts::paletteColours(hosts::Palette::projector)[1]);
    EXPECT_EQ(projected[14], hosts::paletteColours(hosts::Palette::projector)[14]);
}

// The index through the real program: the picture in the palette's colours, pixel by pixel where
// the original has them, and the trace the same whatever the palette.
TEST(Palettes, ShotsAndRecordingsTakeThePaletteAndNothingElseChanges) {
    const std::string dir = testing_support::scratchDir();
    auto runWith = [&](const std::string& palette) {
        std::vector<std::string> args = {"--headless",
                                         "--keys",
                                         "tc{wait 400}{shot " + dir + "/" + palette + ".png}0",
                                         "--record",
                                         dir + "/" + palette + ".gif",
                                         "--trace",
                                         dir + "/" + palette + ".trace"};
        if (!palette.empty()) args.insert(args.end(), {"--palette", palette});
        const auto r = testing_support::runProgram(kMotograf, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::ifstream in(dir + "/" + palette + ".trace");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string plain = runWith("");
    const auto original = hosts::readPng(dir + "/.png");
    ASSERT_TRUE(original);
    EXPECT_EQ(runWith("original"), plain);
    EXPECT_EQ(hosts::readPng(dir + "/original.png")->pixels, original->pixels);
    for (const auto palette : {hosts::Palette::projector, hosts::Palette::contrast, hosts::Palette::colourblind}) {
        const std::string name = hosts::paletteName(palette);
        SCOPED_TRACE(name);
        EXPECT_EQ(runWith(name), plain);
        const auto shot = hosts::readPng(dir + "/" + name + ".png");
        ASSERT_TRUE(shot);
        ASSERT_EQ(shot->pixels.size(), original->pixels.size());
        const auto& to = hosts::paletteColours(palette);
        // The index's magenta at its middle, its yellow title's first stroke where it is.
        EXPECT_EQ(original->at(320, 240), pc::egaPalette()[5]);
        EXPECT_EQ(shot->at(320, 240), to[5]);
        for (std::size_t i = 0; i < shot->pixels.size(); ++i)
            if (shot->pixels[i] != to[static_cast<std::size_t>(egaIndex(original->pixels[i]))]) {
                ADD_FAILURE() << "pixel " << i;
                break;
            }
        // The recording's last frame is the shot.
        hosts::RgbImage last;
        ASSERT_TRUE(testing_support::forEachGifFrame(dir + "/" + name + ".gif",
                                                     [&](const testing_support::GifFrameShown& f) { last = f.picture; }));
        EXPECT_EQ(last.at(320, 240), to[5]);
    }
}

// The README's example: the index on the projector's pale pink.
TEST(Palettes, TheReadmeExampleGivesTheIndexOnPalePink) {
    std::ifstream readme(MOTOGRAF_SOURCE_DIR "/README.md");
    std::string line, keys;
    const std::string start = "build/motograf --headless --palette projector --keys \"";
    while (std::getline(readme, line))
        if (line.rfind(start, 0) == 0) keys = line.substr(start.size(), line.size() - start.size() - 1);
    ASSERT_FALSE(keys.empty()) << "no example in the README";
    const std::string dir = testing_support::scratchDir();
    const auto at = keys.find("indice.png");
    ASSERT_NE(at, std::string::npos);
    keys.replace(at, 10, dir + "/indice.png");
    const auto r = testing_support::runProgram(kMotograf, {"--headless", "--palette", "projector", "--keys", keys});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto shot = hosts::readPng(dir + "/indice.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->at(320, 240), (hosts::Rgb{255, 221, 255}));
    EXPECT_EQ(pc::egaPalette()[5], (hosts::Rgb{170, 0, 170}));
}

}  // namespace
