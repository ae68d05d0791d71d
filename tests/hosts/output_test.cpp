// SPDX-License-Identifier: GPL-3.0-or-later
// What a live host shows and sounds, without a toolkit: where the picture goes in a window of
// any size, and the speaker's square wave.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "hosts/output/geometry.h"
#include "hosts/output/square_wave.h"
#include "hosts/output/status_overlay.h"
#include "pc/font_data.h"

namespace {

using namespace hosts;

TEST(PictureGeometry, LetterboxIsLargestCentred4by3) {
    struct Case {
        int w, h;
        Rect expected;
    };
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},  // the default window: all picture
        {640, 480, {0, 0, 640, 480}},
        {1920, 1080, {240, 0, 1440, 1080}},  // wide screen: bars left and right
        {1280, 1024, {0, 32, 1280, 960}},    // 5:4: bars above and below
        {1000, 1000, {0, 125, 1000, 750}},
        {1366, 768, {171, 0, 1024, 768}},
        {801, 600, {0, 0, 800, 600}},  // an odd pixel left over goes to one side
        {3, 3, {0, 0, 3, 2}},
        {0, 480, {0, 0, 0, 0}},
        {640, -1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Rect r = letterbox43(c.w, c.h);
        EXPECT_EQ(r, c.expected);
        // Whatever the window, the picture stays inside it.
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.x + r.w, std::max(c.w, 0));
        EXPECT_LE(r.y + r.h, std::max(c.h, 0));
    }
}

TEST(PictureGeometry, PrescaleIsSmallestWholeFactorCoveringTheDestination) {
    struct Case {
        int srcW, srcH, dstW, dstH, maxW, maxH;
        Factors expected;
    };
    const Case cases[] = {
        {640, 480, 1280, 960, 0, 0, {2, 2}},  // exact: the linear pass is then 1:1
        {640, 350, 1280, 960, 0, 0, {2, 3}},  // 350 rows to 960: 1050, shrunk to 960
        {640, 400, 1280, 960, 0, 0, {2, 3}},
        {640, 350, 1440, 1080, 0, 0, {3, 4}},
        {640, 480, 640, 480, 0, 0, {1, 1}},
        {640, 480, 320, 240, 0, 0, {1, 1}},  // a small window only shrinks
        {640, 350, 641, 351, 0, 0, {2, 2}},
        {640, 350, 5760, 4320, 0, 0, {9, 13}},
        {640, 350, 5760, 4320, 4096, 4096, {6, 11}},  // capped by the texture limit
        {640, 350, 5760, 4320, 500, 300, {1, 1}},     // never below one
        {640, 350, 0, 0, 0, 0, {1, 1}},
        {0, 0, 1280, 960, 0, 0, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " -> " + std::to_string(c.dstW) + "x" +
                     std::to_string(c.dstH));
        EXPECT_EQ(prescaleFactors(c.srcW, c.srcH, c.dstW, c.dstH, c.maxW, c.maxH), c.expected);
    }
}

// Lengths of the runs of equal samples.
std::vector<int> runLengths(const std::vector<std::int16_t>& s) {
    std::vector<int> runs;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t j = i;
        while (j < s.size() && s[j] == s[i]) ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    return runs;
}

TEST(SquareWave, SquareWaveHasItsPitchAndHalfDuty) {
    struct Case {
        int rate, hz;
    };
    const Case cases[] = {{48000, 1000}, {48000, 440}, {44100, 440}, {44100, 3000}, {22050, 37}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hz) + " Hz at " + std::to_string(c.rate));
        SquareWave wave(c.rate, 4000);
        std::vector<std::int16_t> s(static_cast<std::size_t>(c.rate));  // one second
        wave.fill(s, c.hz);
        for (const auto v : s) ASSERT_TRUE(v == 4000 || v == -4000);
        EXPECT_EQ(s.front(), 4000);  // a note starts at the top of its wave
        // One second holds hz periods: 2 * hz half-waves.
        const auto runs = runLengths(s);
        EXPECT_NEAR(static_cast<double>(runs.size()), 2.0 * c.hz, 1.0);
        // Every half-wave lasts rate / (2 hz) samples, rounded one way or the other.
        const double half = c.rate / (2.0 * c.hz);
        for (std::size_t i = 1; i + 1 < runs.size(); ++i) ASSERT_NEAR(runs[i], half, 1.0) << i;
        // Half the time high, half low.
        long high = 0;
        for (const auto v : s) high += v > 0;
        EXPECT_NEAR(static_cast<double>(high) / c.rate, 0.5, 0.005);
    }
}

TEST(SquareWave, WaveIsExactWhenThePeriodIsWholeSamples) {
    SquareWave wave(48000, 1000);
    std::vector<std::int16_t> s(480);
    wave.fill(s, 1000);  // 48 samples: 24 high, 24 low, ten times
    for (std::size_t i = 0; i < s.size(); ++i) ASSERT_EQ(s[i], (i % 48) < 24 ? 1000 : -1000) << i;
}

TEST(SquareWave, PhaseCarriesAcrossBuffersAndPitchChanges) {
    SquareWave whole(44100, 3000), parts(44100, 3000);
    std::vector<std::int16_t> a(3000), b(3000);
    whole.fill(std::span(a).first(1000), 440);
    whole.fill(std::span(a).subspan(1000), 660);
    // Odd-sized buffers, as an audio callback may get.
    parts.fill(std::span(b).first(333), 440);
    parts.fill(std::span(b).subspan(333, 667), 440);
    parts.fill(std::span(b).subspan(1000, 7), 660);
    parts.fill(std::span(b).subspan(1007), 660);
    EXPECT_EQ(a, b);
}

TEST(SquareWave, SilenceForZeroAndInaudiblePitches) {
    for (const int hz : {0, -5, 24001, 100000}) {
        SCOPED_TRACE(hz);
        SquareWave wave(48000, 4000);
        std::vector<std::int16_t> s(1000, 123);
        wave.fill(s, 1000);  // mid-note ...
        wave.fill(s, hz);    // ... then silence
        for (const auto v : s) ASSERT_EQ(v, 0);
        // The next note starts afresh at the top of its wave.
        wave.fill(std::span(s).first(10), 1000);
        EXPECT_EQ(s[0], 4000);
    }
}

}  // namespace

// --- The status on the screen in full screen ------------------------------------------------------

namespace {

constexpr std::uint32_t kInk = 0xFFFFFF55u;

// Whether the status image has the PC's 8 x 14 glyph of `code` at cell (column, line), each font
// pixel a scale x scale block of ink, nothing else there.
bool glyphAt(const StatusImage& image, int column, int line, std::uint8_t code, int scale) {
    const int margin = 4 * scale;
    for (int gy = 0; gy < 14 * scale; ++gy)
        for (int gx = 0; gx < 8 * scale; ++gx) {
            const bool on = (pc::fontdata::kRom8x14[code][gy / scale] >> (7 - gx / scale)) & 1;
            const int x = margin + column * 8 * scale + gx, y = margin + line * 14 * scale + gy;
            const bool ink =
                image.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)] ==
                kInk;
            if (on != ink) return false;
        }
    return true;
}

TEST(StatusOnScreen, IsThePcsFontOnABand) {
    const StatusImage one = drawStatus("\u25CF REC 3 s", 80, 1);
    ASSERT_EQ(one.width, 9 * 8 + 8);
    ASSERT_EQ(one.height, 14 + 8);
    EXPECT_TRUE(glyphAt(one, 0, 0, 7, 1));  // the round bullet
    EXPECT_TRUE(glyphAt(one, 2, 0, 'R', 1));
    EXPECT_TRUE(glyphAt(one, 6, 0, '3', 1));
    // The band around the words is dark and lets a little of the picture through.
    EXPECT_EQ(one.argb[0], 0xD0000000u);

    const StatusImage three = drawStatus("pausa", 80, 3);
    ASSERT_EQ(three.width, 5 * 24 + 24);
    ASSERT_EQ(three.height, 42 + 24);
    for (int c = 0; c < 5; ++c) EXPECT_TRUE(glyphAt(three, c, 0, static_cast<std::uint8_t>("pausa"[c]), 3)) << c;

    EXPECT_EQ(drawStatus("", 80, 1).width, 0);
    EXPECT_TRUE(glyphAt(drawStatus("\u4E2D", 80, 1), 0, 0, '?', 1));  // not in the PC's font
}

TEST(StatusOnScreen, BreaksBetweenWordsWhereALineIsFull) {
    // "immagine salvata in /home/anna/Immagini/motograf-2027-01-02-101500.png", 24 a line.
    const std::string status = "immagine salvata in /home/anna/Immagini/motograf-2027-01-02-101500.png";
    const StatusImage image = drawStatus(status, 24, 1);
    // "immagine salvata in" (19), then the path cut where no blank is: 24, 24 and the rest (2).
    ASSERT_EQ(image.height, 4 * 14 + 8);
    EXPECT_EQ(image.width, 24 * 8 + 8);
    EXPECT_TRUE(glyphAt(image, 0, 0, 'i', 1));
    EXPECT_TRUE(glyphAt(image, 18, 0, 'n', 1));
    EXPECT_TRUE(glyphAt(image, 0, 1, '/', 1));
    EXPECT_TRUE(glyphAt(image, 23, 2, 'p', 1));
    EXPECT_TRUE(glyphAt(image, 0, 3, 'n', 1));
    EXPECT_TRUE(glyphAt(image, 1, 3, 'g', 1));
}

TEST(StatusOnScreen, GoesInTheMarginWhereThereIsOneElseOverThePicture) {
    struct Case {
        int w, h;
        int scale;
        StatusPlace expected;
    };
    const Case cases[] = {
        {1280, 1024, 1, {0, 0, 159, false}},  // 5:4: the band above the picture (32 rows) holds a line
        {1920, 1080, 1, {0, 0, 29, false}},   // wide: the 240 columns beside the picture
        {3840, 2160, 3, {0, 0, 19, false}},   // the same at three times the size
        {1024, 768, 1, {0, 0, 127, true}},    // 4:3: no margin, the picture's corner
        {1600, 1200, 1, {0, 0, 199, true}},  {1366, 768, 1, {0, 0, 20, false}},  // a laptop's wide screen: 171 columns beside
        {1300, 970, 1, {3, 0, 160, true}},  // margins too narrow for a line: over the picture
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(statusScale(c.h), c.scale);
        const StatusPlace p = placeStatus(c.w, c.h, letterbox43(c.w, c.h), c.scale);
        EXPECT_EQ(p.x, c.expected.x);
        EXPECT_EQ(p.y, c.expected.y);
        EXPECT_EQ(p.columns, c.expected.columns);
        EXPECT_EQ(p.overPicture, c.expected.overPicture);
    }
}

}  // namespace
