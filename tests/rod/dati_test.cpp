// SPDX-License-Identifier: GPL-3.0-or-later
// The rod's set-up screens, driven by key scripts: the record they leave, the tones they sound,
// the pictures they show.
#include "rod/dati.h"

#include <gtest/gtest.h>

#include <cmath>

#include "pc/bitmap_font.h"
#include "rod/asta.h"
#include "tests/support/rig.h"
#include "tests/support/trace.h"

namespace {

using namespace platform;
using testing_support::Rig;

using pc::kPi;
using rod::RodProblem;

std::string rep(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

struct Session {
    explicit Session(const std::string& script) : rig(std::make_unique<Rig>(script)) {
        try {
            asta.run();
            exitCode = 0;
        } catch (const hosts::ProgramExit& e) {
            exitCode = e.code;
        }
        calls = testing_support::parseTrace(rig->trace.str());
    }
    int tones() const {
        int n = 0;
        for (const auto& c : calls) n += c.line.ends_with("Sound 220");
        return n;
    }
    const RodProblem& r() const { return asta.problem(); }
    std::unique_ptr<Rig> rig;
    rod::Asta asta;
    int exitCode = -1;
    std::vector<testing_support::Call> calls;
};

TEST(RodSetUp, AWholeRunWithoutMistakesSoundsNoToneAndFillsTheRecord) {
    Session s("s{Enter}AAA{Enter}" + rep("A", 10) + "{Enter}s{Enter}" + rep("A", 30) + "{Enter}" + rep("A", 45) +
              "{Enter}x2{Enter}20{Enter}0.05{Enter}nssk{wait 10000}x");  // x stops the flight
    EXPECT_EQ(s.exitCode, 0);
    EXPECT_EQ(s.tones(), 0);
    EXPECT_EQ(s.r().LON, 103);
    EXPECT_EQ(s.r().DIST, 10);
    EXPECT_NEAR(s.r().TETA, 29 * kPi / 180, 1e-11_ext);
    EXPECT_NEAR(s.r().BETA, 44 * kPi / 180, 1e-11_ext);
    EXPECT_EQ(static_cast<pc::Extended>(s.r().MASSA), 2);
    EXPECT_EQ(static_cast<pc::Extended>(s.r().MV), 20);
    EXPECT_EQ(static_cast<pc::Extended>(s.r().INC), static_cast<pc::Extended>(Real(0.05_ext)));
    EXPECT_TRUE(s.asta.vecchi());
    EXPECT_TRUE(s.asta.quantita());
    EXPECT_TRUE(s.asta.traietta());
    EXPECT_EQ(s.calls.back().name, "CloseGraph");
    EXPECT_GT(s.calls.size(), 1000u);  // the flight ran between the set-up and the key
    // The opening wipe: forty strips of 100 ms before the first question.
    for (const auto& c : s.calls)
        if (c.name == "ReadChar") {
            EXPECT_EQ(c.time, 4000);
            break;
        }
}

TEST(RodSetUp, LengthEditor) {
    struct Case {
        std::string keys;
        int lon, tones;
    };
    const Case cases[] = {
        {"n{Enter}", 100, 0},
        {"s{Enter}{Enter}", 100, 0},
        {"s{Enter}A{Enter}", 101, 0},
        {"s{Enter}aAa{Enter}", 103, 0},
        {"s{Enter}" + rep("A", 49) + "{Enter}", 149, 1},   // Enter at 149 sounds too
        {"s{Enter}" + rep("A", 50) + "{Enter}", 149, 2},   // a step past 149, and Enter
        {"s{Enter}" + rep("A", 49) + "R{Enter}", 148, 1},  // R at 149: the tone, then shorter
        {"s{Enter}" + rep("R", 99) + "{Enter}", 1, 1},     // Enter at 1
        {"s{Enter}" + rep("r", 100) + "{Enter}", 1, 2},
        {"s{Enter}{F7}{F7}{Insert}{Enter}", 101, 0},  // F7 acts as A, Insert as R
        {"s{Enter}xyz9{Enter}", 100, 0},              // other keys are dropped in silence
    };
    for (const auto& c : cases) {
        Session s(c.keys);  // ends at the impact point, waiting for a key
        EXPECT_EQ(s.exitCode, 3);
        EXPECT_EQ(s.r().LON, c.lon) << c.keys;
        EXPECT_EQ(s.tones(), c.tones) << c.keys;
    }
}

TEST(RodSetUp, TheLengthPictureIsOneKeyBehind) {
    // A, A, A: the counter is 103, the picture on view shows a 102 cm rod and the number 101.
    Session s("s{Enter}AAA");
    const auto& a = s.rig->adapter();
    const int page = a.visualPage();
    EXPECT_EQ(s.rig->px(400, 175 - 102, page), 10);
    EXPECT_EQ(s.rig->px(400, 175 - 103, page), 1);
    EXPECT_EQ(s.rig->px(400, 175 + 102, page), 10);
    // "101" at (500, 57): the same pixels as the text drawn alone.
    std::vector<std::uint8_t> px(8 * 3 * 8);
    pc::Surface ref{px.data(), 24, 8};
    pc::drawText8x8(ref, 0, 0, "101", 1, 10);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 24; ++x) EXPECT_EQ(s.rig->px(500 + x, 57 + y, page) == 10, ref.at(x, y) == 10) << x << "," << y;
    // A then Enter: 101 stored while the opening picture is still on view.
    Session t("s{Enter}A{Enter}");
    EXPECT_EQ(t.r().LON, 101);
}

TEST(RodSetUp, ImpactPointEditor) {
    struct Case {
        std::string keys;
        int dist, tones;
    };
    const std::string lon1 = "s{Enter}" + rep("R", 99) + "{Enter}";  // LON = 1, one tone at Enter
    const std::string lon101 = "s{Enter}A{Enter}";
    const Case cases[] = {
        {"n{Enter}{Enter}", 0, 0},
        {"n{Enter}" + rep("A", 50) + "{Enter}", 50, 0},
        {"n{Enter}" + rep("A", 51) + "{Enter}", 50, 1},
        {"n{Enter}" + rep("b", 50) + "{Enter}", -50, 0},
        {"n{Enter}BBBa{Enter}", -2, 0},
        {"n{Enter}{F8}{F8}{Enter}", -2, 0},  // F8 acts as B
        {lon1 + "AB{Enter}", 0, 1 + 2},
        {lon101 + rep("A", 51) + "{Enter}", 50, 1},  // half a centimetre short of the end
    };
    for (const auto& c : cases) {
        Session s(c.keys);
        EXPECT_EQ(s.r().DIST, c.dist) << c.keys;
        EXPECT_EQ(s.tones(), c.tones) << c.keys;
    }
}

TEST(RodSetUp, AngleEditors) {
    struct Case {
        std::string keys;
        int inclination, direction;
    };
    const std::string start = "n{Enter}{Enter}";  // length left alone, impact at the centre
    const Case cases[] = {
        {start + "n{Enter}{Enter}", 0, 0},
        {start + "s{Enter}{Enter}{Enter}", 0, 0},
        {start + "s{Enter}AA{Enter}{Enter}", 1, 0},
        {start + "s{Enter}D{Enter}{Enter}", 0, 0},
        {start + "s{Enter}DDDA{Enter}{Enter}", -3, 0},  // the picture on view: after the third D
        {start + "s{Enter}" + rep("A", 370) + "{Enter}{Enter}", 369, 0},
        {start + "n{Enter}" + rep("a", 370) + "{Enter}", 0, 369},
        {start + "n{Enter}{F10}{F10}{F10}{Enter}", 0, -2},  // F10 acts as D
        {start + "N{Enter}AAAx{Enter}", 0, 2},
    };
    for (const auto& c : cases) {
        Session s(c.keys);
        EXPECT_NEAR(s.r().TETA, c.inclination * kPi / 180, 1e-11_ext) << c.keys;
        EXPECT_NEAR(s.r().BETA, c.direction * kPi / 180, 1e-11_ext) << c.keys;
        EXPECT_EQ(s.asta.problem().LON, 100);
    }
}

TEST(RodSetUp, AnswersLeftOnTheTypedLineAnswerLaterQuestions) {
    // "ss" at the length question: the second s answers the inclination question at once.
    Session s("ss{Enter}{Enter}{Enter}AAAA{Enter}{Enter}");
    EXPECT_EQ(s.r().LON, 100);
    EXPECT_NEAR(s.r().TETA, 3 * kPi / 180, 1e-11_ext);
    // Enter alone at a question is passed over.
    Session t("{Enter}{Enter}n{Enter}{Enter}");
    EXPECT_EQ(t.r().LON, 100);
}

TEST(RodSetUp, TypedAnswersAreEchoedGreenOnBlueAtTheirCell) {
    Session s("s");  // the answer typed, Enter not yet
    std::vector<std::uint8_t> px(8 * 14);
    pc::Surface ref{px.data(), 8, 14};
    pc::drawCell8x14(ref, 0, 0, 's', 10, 1);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(s.rig->px(44 * 8 + x, 3 * 14 + y, 0), ref.at(x, y)) << x << "," << y;
    EXPECT_EQ(s.rig->machine.console().attribute() & 0x7F, 0x1A);
}

TEST(RodSetUp, FormBoundsAreInclusiveAndMistakesSound) {
    struct Case {
        std::string typed;  // the three fields
        pc::Extended massa, mv, inc;
        int tones;
    };
    const Case cases[] = {
        {"0.01{Enter}0{Enter}0.01{Enter}", 0.01_ext, 0, 0.01_ext, 0},
        {"100{Enter}1000{Enter}0.1{Enter}", 100, 1000, 0.1_ext, 0},
        {"0{Enter}5{Enter}5{Enter}0.05{Enter}", 5, 5, 0.05_ext, 1},  // 0 as MASSA
        {"1{Enter}parola{Enter}7{Enter}0.2{Enter}0.009{Enter}0.11{Enter}0.05{Enter}", 1, 7, 0.05_ext, 4},
        {"1{Enter}{Enter}1001{Enter}3{Enter}0.1{Enter}", 1, 3, 0.1_ext, 1},  // an empty line: no tone
        {"2 50{Enter}0.05{Enter}", 2, 50, 0.05_ext, 0},                      // two numbers on one line
    };
    for (const auto& c : cases) {
        Session s("n{Enter}{Enter}n{Enter}{Enter}x" + c.typed + "nsskx");
        EXPECT_EQ(s.exitCode, 0) << c.typed;
        EXPECT_EQ(static_cast<pc::Extended>(s.r().MASSA), static_cast<pc::Extended>(Real(c.massa))) << c.typed;
        EXPECT_EQ(static_cast<pc::Extended>(s.r().MV), static_cast<pc::Extended>(Real(c.mv))) << c.typed;
        EXPECT_EQ(static_cast<pc::Extended>(s.r().INC), static_cast<pc::Extended>(Real(c.inc))) << c.typed;
        EXPECT_EQ(s.tones(), c.tones) << c.typed;
    }
}

TEST(RodSetUp, OptionsTakeOnlyNSnsAndTheSwitchesFollow) {
    struct Case {
        std::string keys;
        bool vecchi, quantita, traietta;
        int tones;
    };
    const Case cases[] = {
        {"nss", true, true, true, 0},
        {"SnN", false, false, false, 0},
        {"sSs", false, true, true, 0},
        {"{Enter}{Esc}7n"
         "s"
         "s",
         true, true, true, 3},
        {"{Delete}{Delete}{Delete}", false, true, true, 3},  // 0 sounds, 83 ("S") answers yes
    };
    for (const auto& c : cases) {
        Session s("n{Enter}{Enter}n{Enter}{Enter}x1{Enter}1{Enter}0.1{Enter}" + c.keys + "kx");
        EXPECT_EQ(s.exitCode, 0) << c.keys;
        EXPECT_EQ(s.asta.vecchi(), c.vecchi) << c.keys;
        EXPECT_EQ(s.asta.quantita(), c.quantita) << c.keys;
        EXPECT_EQ(s.asta.traietta(), c.traietta) << c.keys;
        EXPECT_EQ(s.tones(), c.tones) << c.keys;
    }
}

TEST(RodSetUp, TheFormShowsTheValuesWithTwoDecimalsPadded) {
    Session s("n{Enter}{Enter}n{Enter}{Enter}x5{Enter}5{Enter}0.05{Enter}nss{wait 10}");
    std::vector<std::string> values;
    for (const auto& c : s.calls)
        if (c.name == "OutTextXY" && c.arg(0) == 360) values.push_back(c.args[2]);
    const std::vector<std::string> expected = {"\"0\"",    "\"0\"", "\"0\"", "\"5.00\"", "\" 5.00\"",
                                               "\"0.05\"", "\"n\"", "\"s\"", "\"s\""};
    EXPECT_EQ(values, expected);
    // While a field is typed page 1 is on view; its box and echo are on page 0.
    EXPECT_EQ(s.rig->adapter().visualPage(), 1);
    EXPECT_EQ(s.rig->px(400, 145, 0), 3);  // the cyan box beside the echo
    EXPECT_EQ(s.rig->px(400, 145, 1), 3);  // the form (cyan) on page 1
    EXPECT_EQ(s.rig->px(360, 140, 0), 1);  // the echo cell: green on blue
}

}  // namespace
