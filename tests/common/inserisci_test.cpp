// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric input field, on the pixels and the calls it leaves.
#include "common/inserisci.h"

#include <gtest/gtest.h>

#include "tests/support/rig.h"
#include "tests/support/trace.h"

namespace {

using namespace platform;
using common::INSERISCI;
using testing_support::Rig;

struct Field : ::testing::Test {
    void start(const std::string& script) {
        rig.reset();  // one machine at a time
        rig = std::make_unique<Rig>(script);
        Whole d = 9, m = 1;
        InitGraph(d, m, "");
        SetBkColor(5);
        ClearDevice();
    }
    // The calls made since the field was entered.
    std::vector<std::string> names() {
        std::vector<std::string> out;
        for (const auto& c : testing_support::parseTrace(rig->trace.str()))
            if (c.name != "InitGraph" && c.name != "SetBkColor" && c.name != "ClearDevice") out.push_back(c.name);
        return out;
    }
    std::unique_ptr<Rig> rig;
};

TEST_F(Field, BoundsAreInclusive) {
    struct Case {
        const char* typed;
        pc::Extended value;
        int boxes;
    };
    for (const Case c : {Case{"-0.9{Enter}", -0.9_ext, 1}, Case{"0.9{Enter}", 0.9_ext, 1}, Case{"0.91{Enter}0{Enter}", 0, 2},
                         Case{"-0.91{Enter}-1{Enter}0.5{Enter}", 0.5_ext, 3}, Case{"-0.5{Enter}", -0.5_ext, 1},
                         Case{"1e-1{Enter}", 0.1_ext, 1}, Case{"9e-1{Enter}", 0.9_ext, 1}, Case{"1e+1{Enter}0{Enter}", 0, 2}}) {
        start(c.typed);
        Real v;
        INSERISCI(v, -0.9_ext, 0.9_ext, 27, 3, 5);
        EXPECT_EQ(static_cast<pc::Extended>(v), static_cast<pc::Extended>(Real(c.value))) << c.typed;
        const auto n = names();
        EXPECT_EQ(std::count(n.begin(), n.end(), "Bar"), c.boxes) << c.typed;
        EXPECT_EQ(std::count(n.begin(), n.end(), "SetFillStyle"), c.boxes) << c.typed;  // each start over from step 1
    }
}

TEST_F(Field, MalformedTextRedrawsTheBoxOnly) {
    start("1,5{Enter}parola{Enter}0.25{Enter}");
    Real v;
    INSERISCI(v, 0, 2, 54, 3, 5);
    EXPECT_EQ(static_cast<pc::Extended>(v), 0.25_ext);
    const std::vector<std::string> expected = {"SetFillStyle", "Bar",      "GotoXY", "ReadReal", "IOResult", "Bar",     "GotoXY",
                                               "ReadReal",     "IOResult", "Bar",    "GotoXY",   "ReadReal", "IOResult"};
    EXPECT_EQ(names(), expected);
}

TEST_F(Field, TheBoxCoversFiveCellsAndOnePixelMoreEachWay) {
    start("7{Enter}");
    SetFillStyle(1, 14);
    Bar(0, 0, 639, 349);
    Real v;
    INSERISCI(v, 0, 100, 75, 3, 5);
    // Cells 75..79 of row 3: x 592..632, y 28..42 (41 x 15 pixels), in colour 5 except the echo.
    const int echoOrBox = rig->count(592, 28, 632, 42, 5) + rig->count(592, 28, 632, 42, 7) + rig->count(592, 28, 632, 42, 0);
    EXPECT_EQ(echoOrBox, 41 * 15);
    EXPECT_EQ(rig->px(591, 35), 14);
    EXPECT_EQ(rig->px(633, 35), 14);
    EXPECT_EQ(rig->px(600, 27), 14);
    EXPECT_EQ(rig->px(600, 43), 14);
    EXPECT_GT(rig->count(592, 28, 599, 41, 7, 0), 0);  // the 7, echoed in the console's grey
}

TEST_F(Field, TwoNumbersOnOneLineFillTwoFieldsTheSecondWithoutWaiting) {
    start("12 34{Enter}");
    Real a, b;
    INSERISCI(a, 0, 100, 27, 3, 5);
    INSERISCI(b, 0, 100, 27, 8, 5);
    EXPECT_EQ(static_cast<pc::Extended>(a), 12);
    EXPECT_EQ(static_cast<pc::Extended>(b), 34);
    // Both numbers were echoed in the first field's row; the second box stays empty.
    EXPECT_GT(rig->count(208, 28, 255, 41, 7, 0), 0);
    EXPECT_EQ(rig->count(208, 98, 255, 111, 7, 0), 0);
    EXPECT_EQ(rig->machine.now(), 0);  // no key was waited for
}

TEST_F(Field, EmptyEnterMovesTheEchoToTheNextRow) {
    start("{Enter}42{Enter}");
    Real v;
    INSERISCI(v, 0, 100, 27, 3, 5);
    EXPECT_EQ(static_cast<pc::Extended>(v), 42);
    EXPECT_EQ(rig->count(208, 28, 255, 41, 7, 0), 0);
    EXPECT_GT(rig->count(0, 42, 15, 55, 7, 0), 0);  // "42" at the left edge of row 4
}

// The rod's form: a box of six cells, its own pages, a tone for a malformed entry and one for a
// value out of range, each where the entry is turned down.
TEST_F(Field, AStyleWidensTheBoxSetsThePagesAndSoundsEachRejection) {
    start("1,5{Enter}200{Enter}5{Enter}");
    Real v;
    const common::FieldStyle style{6, common::FieldStyle::Pages{0, 1}, [] { Sound(220); }};
    INSERISCI(v, 0, 100, 46, 11, 3, style);
    EXPECT_EQ(static_cast<pc::Extended>(v), 5);
    std::vector<std::string> calls;
    for (const auto& c : testing_support::parseTrace(rig->trace.str()))
        if (c.name != "InitGraph" && c.name != "SetBkColor" && c.name != "ClearDevice")
            calls.push_back(c.line.substr(c.line.find(' ') + 1));
    // clang-format off
    const std::vector<std::string> expected = {
        "SetActivePage 0", "SetFillStyle 1 3", "Bar 360 140 408 154", "GotoXY 46 11", "ReadReal", "IOResult", "Sound 220",
        "Bar 360 140 408 154", "GotoXY 46 11", "ReadReal", "IOResult", "Sound 220",
        "SetFillStyle 1 3", "Bar 360 140 408 154", "GotoXY 46 11", "ReadReal", "IOResult", "SetActivePage 1"};
    // clang-format on
    EXPECT_EQ(calls, expected);
}

TEST_F(Field, AfterARejectionOnlyTheBoxIsWiped) {
    start("123456789{Enter}5{Enter}");
    Real v;
    INSERISCI(v, 0, 100, 27, 3, 5);
    EXPECT_EQ(static_cast<pc::Extended>(v), 5);
    // Cells 27..31 were wiped and hold the 5; the 7, 8 and 9 of the first try, in cells 33..35,
    // stay (cell 32, the 6, keeps all but its first pixel column, which the box covers).
    EXPECT_GT(rig->count(33 * 8 - 8, 28, 35 * 8 - 1, 41, 7, 0), 0);
    EXPECT_GT(rig->count(208, 28, 215, 41, 7, 0), 0);
    EXPECT_EQ(rig->count(216, 28, 247, 41, 7, 0), 0);
}

}  // namespace
