// SPDX-License-Identifier: GPL-3.0-or-later
// The fonts, measured on rendered text against the places the program's screens give them.
#include <gtest/gtest.h>

#include "tests/support/rig.h"

namespace {

using namespace platform;
using testing_support::Rig;

// The ink of one text drawn alone on a cleared page.
Rig::Box inkOf(Rig& rig, Whole x, Whole y, const Text& text, Word size, Word h, Word v) {
    // Clearing first keeps ink() from boxing anything drawn by an earlier call, so one test can
    // measure several texts in turn.
    ClearDevice();
    SetTextStyle(1, 0, size);
    // As used here, h 0 starts the text at x and 1 centres it on x; v 1 centres it on y and 2 puts
    // its top at y. Style and justification stay set after the call.
    SetTextJustify(h, v);
    OutTextXY(x, y, text);
    return rig.ink();
}

// SetUp opens mode 2 of driver 9 for every test; a test about a screen in another mode calls open
// again before drawing.
struct TextFixture : ::testing::Test {
    void SetUp() override { open(9, 2); }
    void open(Whole d, Whole m) { InitGraph(d, m, ""); }
    Rig rig;
};

TEST_F(TextFixture, IndexTextsFitTheirPlaces) {
    const auto prompt = inkOf(rig, 150, 420, "Inserisci la scelta (0 = uscita) : ", 3, 0, 1);
    EXPECT_LT(prompt.x2, 510);  // the echo box starts at 510
    EXPECT_GE(prompt.x1, 150);
    // Centred vertically on 420, the ink must stay within rows 399 to 439.
    EXPECT_GT(prompt.y1, 410 - 12);
    EXPECT_LT(prompt.y2, 440);
    for (const char* item :
         {"1 - Rotazioni accoppiate ", "2 - Elica cilindrica ", "3 - Bipendolo smorzato ", "4 - Colpo all'asta "}) {
        const auto box = inkOf(rig, 40, 140, item, 5, 0, 1);
        EXPECT_LT(box.x2, 632) << item;  // inside the frame
        EXPECT_GT(box.y1, 140 - 30);
        EXPECT_LT(box.y2, 140 + 30);
    }
    const auto title = inkOf(rig, 320, 20, "I N D I C E", 5, 1, 2);
    EXPECT_GE(title.y1, 20);
    EXPECT_LT(title.y2, 100);
    // The middle of the ink is compared, with a few pixels of slack: ink from 200 to 444 has its
    // middle at 322 and passes.
    EXPECT_NEAR((title.x1 + title.x2) / 2.0, 320, 4);
}

TEST_F(TextFixture, TitleAndPendulumTextsFitTheirPlaces) {
    const auto comp = inkOf(rig, 310, 100, "C O M P O S I Z I O N E  DI", 4, 1, 1);
    EXPECT_GT(comp.x1, 50);
    EXPECT_LT(comp.x2, 570);
    EXPECT_NEAR((comp.y1 + comp.y2) / 2.0, 100, 4);
    const auto moti = inkOf(rig, 310, 240, "MOTI RIGIDI", 7, 1, 1);
    EXPECT_GT(moti.x1, 50);
    EXPECT_LT(moti.x2, 570);
    // The model question and the digit echoed after it at (520, 280) do not touch.
    const auto question = inkOf(rig, 280, 280, "Quale vuoi vedere (1 - 8) :", 4, 1, 1);
    const auto digit = inkOf(rig, 520, 280, "8", 4, 1, 1);
    EXPECT_LT(question.x2, digit.x1);
    EXPECT_LT(question.x2, 520);
}

TEST_F(TextFixture, FormLabelsEndBeforeTheirFields) {
    open(9, 1);
    struct Case {
        Whole x, y;
        const char* text;
        int fieldX;
    };
    // Each case gives the label's top left corner and the column where its field begins: the first
    // has columns 9 to 207. Trailing spaces leave no ink, so only the visible characters are held
    // to the limit.
    for (const Case c : {Case{9, 21, "Velocità angolare w1: ", 208}, Case{270, 21, "Angolo di fase : ", 424},
                         Case{450, 21, "  Raggio R1: ", 592}, Case{9, 21, "Ampiezza del passo : ", 208},
                         Case{9, 80, "N° giri dell'elica : ", 208}, Case{9, 132, "Vel. ang. II° ruota : ", 208}}) {
        const auto box = inkOf(rig, c.x, c.y, c.text, 1, 0, 2);
        EXPECT_LT(box.x2, c.fieldX) << c.text;
        EXPECT_GE(box.y1, c.y) << c.text;
    }
}

TEST_F(TextFixture, HelixBraceSpansTheThreeEquationsInsideItsBox) {
    open(4, 1);
    ClearDevice();
    SetTextStyle(1, 0, 1);
    SetTextJustify(0, 2);
    OutTextXY(430, 40, "x = R * cos(Θt)");
    const auto first = rig.ink();
    // Wipes the first equation so that the next box holds the third alone; the style and
    // justification set above still apply. The brace comes last because inkOf changes the size to
    // 9.
    ClearDevice();
    OutTextXY(430, 100, "z = ----- Θt");
    const auto third = rig.ink();
    const auto brace = inkOf(rig, 410, 25, "{ ", 9, 0, 2);
    EXPECT_GT(brace.y1, 13);
    EXPECT_LT(brace.y2, 140);
    // Rows grow downwards, so the brace must begin no lower than the first equation and end no
    // higher than the third.
    EXPECT_LE(brace.y1, first.y1);
    EXPECT_GE(brace.y2, third.y2);
    EXPECT_GT(brace.x1, 400);
    EXPECT_LT(brace.x2, first.x1);  // left of the equations
}

TEST_F(TextFixture, AccentedAndGreekCharactersAreDrawn) {
    for (const char* s : {"à", "è", "é", "ì", "ò", "ù", "°", "Θ", "π", "Ω"}) {
        const auto box = inkOf(rig, 100, 100, s, 4, 0, 1);
        EXPECT_FALSE(box.empty()) << s;
    }
    // An accent sits above the letter's x-height; the plain letter has nothing there.
    const auto a = inkOf(rig, 100, 100, "a", 4, 0, 1);
    const auto agrave = inkOf(rig, 100, 100, "à", 4, 0, 1);
    // A smaller y is higher up: if the plain letter's top is at 100, the accented one must reach
    // 96 or above, while the bottoms stay equal.
    EXPECT_LT(agrave.y1, a.y1 - 3);
    EXPECT_EQ(agrave.y2, a.y2);
    // The dotless base of ì: the accent replaces the dot rather than sitting beside it.
    const auto i = inkOf(rig, 100, 100, "i", 4, 0, 1);
    const auto igrave = inkOf(rig, 100, 100, "ì", 4, 0, 1);
    EXPECT_EQ(igrave.y2, i.y2);
}

TEST_F(TextFixture, CentredTextIsCentredOnItsPoint) {
    const auto box = inkOf(rig, 320, 50, "BIPENDOLO", 6, 1, 1);
    EXPECT_NEAR((box.x1 + box.x2) / 2.0, 320, 3);
    EXPECT_NEAR((box.y1 + box.y2) / 2.0, 50, 4);
}

TEST_F(TextFixture, DefaultFontIsEightByEight) {
    ClearDevice();
    SetTextStyle(0, 0, 1);
    SetTextJustify(0, 2);
    OutTextXY(80, 47, "vuoi modificare le dimensioni ?          lunghezza cm 100 ");
    const auto box = rig.ink();
    EXPECT_GE(box.x1, 80);
    // The text has 58 characters, the last a space, so visible ink ends within 57 cells of 8
    // pixels, at column 535 or before.
    EXPECT_LT(box.x2, 80 + 8 * 57);
    EXPECT_GE(box.y1, 47);
    EXPECT_LE(box.y2, 47 + 7);
}

TEST(TextFallback, WithoutTheStrokedFontTextsComeOutInTheDefaultFontAtSize1) {
    // Built here rather than by the fixture, since the missing font is chosen when the rig is
    // constructed.
    Rig rig("", pc::MachineOptions{.strokedFont = false});
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    SetTextStyle(1, 0, 5);
    EXPECT_EQ(GraphResult(), grFontNotFound);
    SetTextJustify(0, 2);
    OutTextXY(40, 140, "1 - Rotazioni accoppiate ");
    const auto box = rig.ink();
    EXPECT_GE(box.y1, 140);
    // Eight rows, 140 to 147, show that the requested size 5 was not applied: cells five times as
    // large would be 40 rows high.
    EXPECT_LE(box.y2, 147);
    EXPECT_LT(box.x2, 40 + 8 * 25);
}

}  // namespace
