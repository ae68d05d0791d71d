// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard, the clock and the console's typed lines.
#include <gtest/gtest.h>

#include "pc/bitmap_font.h"
#include "tests/support/rig.h"

namespace {

using namespace platform;
using testing_support::Rig;

constexpr hosts::Micros ms = 1000;

TEST(Keyboard, KeysWithoutACharacterGiveZeroThenTheirScanCode) {
    Rig rig("a{F7}{Delete}{Enter}");
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KeyPressed());  // the scan code waits
    EXPECT_EQ(ReadKey(), 65);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_EQ(ReadKey(), 83);
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_THROW(ReadKey(), hosts::ProgramExit);  // the script is used up
}

TEST(Keyboard, KeysArriveAtTheirScriptTimeAndWaitingMovesTheClock) {
    Rig rig("x{wait 1500}y");
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(ReadKey(), 'x');
    EXPECT_FALSE(KeyPressed());
    Delay(1000);
    EXPECT_FALSE(KeyPressed());
    EXPECT_EQ(rig.machine.now(), 1000 * ms);
    EXPECT_EQ(ReadKey(), 'y');  // waits until the key arrives
    EXPECT_EQ(rig.machine.now(), 1500 * ms);
}

TEST(Keyboard, APollingLoopWaitsWithoutSpinning) {
    Rig rig("{wait 7000}k");
    int polls = 0;
    while (!KeyPressed()) ++polls;
    EXPECT_LE(polls, 2);
    EXPECT_EQ(rig.machine.now(), 7000 * ms);
    EXPECT_EQ(ReadKey(), 'k');
}

TEST(Keyboard, AProgramThatOnlyPollsEndsWithTheLingerTime) {
    Rig rig("");
    Delay(250);
    try {
        while (!KeyPressed()) {}
        FAIL() << "a key came from nowhere";
    } catch (const hosts::ProgramExit& e) {
        EXPECT_EQ(e.code, 3);
    }
    EXPECT_EQ(rig.machine.now(), 250 * ms);
}

TEST(Keyboard, ScriptKeysWaitForRoomInTheBufferAndAreNeverLost) {
    std::string script(40, 'q');
    script += "z";
    Rig rig(script);
    EXPECT_TRUE(KeyPressed());
    EXPECT_EQ(rig.machine.keyboard().queued(), pc::Keyboard::kCapacity);
    std::string got;
    for (int i = 0; i < 41; ++i) got.push_back(ReadKey());
    EXPECT_EQ(got, script);
}

TEST(Clock, DelayAndFrameTicks) {
    Rig rig;
    Delay(20);
    EXPECT_EQ(rig.machine.now(), 20 * ms);
    PaceFrame();
    EXPECT_EQ(rig.machine.now(), 33334);  // the second tick after 0 (ticks every 1/60 s)
    PaceFrame();
    EXPECT_EQ(rig.machine.now(), 50000);
    PaceFrame();
    EXPECT_EQ(rig.machine.now(), 66667);
    // Drawing costs no time.
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    for (int i = 0; i < 100; ++i) Line(0, 0, 639, 479);
    EXPECT_EQ(rig.machine.now(), 66667);
}

TEST(Speaker, ToneOnAndOffAtProgramTime) {
    Rig rig;
    Delay(100);
    Sound(220);
    Delay(200);
    NoSound();
    const auto& tones = rig.host.tones();
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[0].time, 100 * ms);
    EXPECT_EQ(tones[0].hz, 220);
    EXPECT_EQ(tones[1].time, 300 * ms);
    EXPECT_EQ(tones[1].hz, 0);
}

// --- typed lines -------------------------------------------------------------------------------

struct ReadCase {
    const char* script;
    pc::Extended value;
    int io;
};

TEST(TypedLine, ReadingARealAndItsIOResult) {
    // clang-format off
    const ReadCase cases[] = {
        {"-0.5{Enter}", -0.5_ext, 0},  {"1e-1{Enter}", 0.1_ext, 0}, {"+3{Enter}", 3, 0},  {"12.{Enter}", 12, 0},
        {"   7  {Enter}", 7, 0},    {"1,5{Enter}", 0, 106},   {"abc{Enter}", 0, 106}, {"-{Enter}", 0, 106},
        {"1e{Enter}", 0, 106},      {"1e999{Enter}", 0, 106}, {"0.9{Enter}", 0.9_ext, 0},
        {"1e+1{Enter}", 10, 0},     {"1E1{Enter}", 10, 0},    {"1e-0{Enter}", 1, 0},
        {"{Enter}{Enter}42{Enter}", 42, 0},  // line ends are skipped: empty lines wait for more
        {"9x{Backspace}{Enter}", 9, 0},      // Backspace erases a character
        {"55{Esc}6{Enter}", 6, 0},           // Esc erases what was typed
        {"{Backspace}4{Enter}", 4, 0},       // Backspace on an empty line erases nothing
        {"{Backspace}{Backspace}{Enter}3{Enter}", 3, 0},
        {"12{Esc}{Backspace}5{Enter}", 5, 0},  // nor after Esc has emptied it
        {"{F7}8{Enter}", 8, 0},              // a key without a character is no text
    };
    // clang-format on
    for (const auto& c : cases) {
        Rig rig(c.script);
        Real v = 99;
        ReadReal(v);
        EXPECT_EQ(static_cast<pc::Extended>(v), static_cast<pc::Extended>(Real(c.value))) << c.script;
        EXPECT_EQ(IOResult(), c.io) << c.script;
        EXPECT_EQ(IOResult(), 0) << "cleared by reading";
    }
}

TEST(TypedLine, TwoNumbersOnOneLineFillTwoReadsWithoutWaiting) {
    Rig rig("12 34{Enter}");
    Real a, b;
    ReadReal(a);
    EXPECT_EQ(rig.machine.console().pendingInput(), " 34\r\n");
    ReadReal(b);
    EXPECT_EQ(static_cast<pc::Extended>(a), 12);
    EXPECT_EQ(static_cast<pc::Extended>(b), 34);
    EXPECT_EQ(IOResult(), 0);
    // A bad word leaves the rest of the line for the next read.
    Rig bad("x 5{Enter}");
    Real v;
    ReadReal(v);
    EXPECT_EQ(IOResult(), 106);
    ReadReal(v);
    EXPECT_EQ(static_cast<pc::Extended>(v), 5);
}

TEST(TypedLine, ReadingCharactersGivesCarriageReturnAndLineFeedAtTheEnd) {
    Rig rig("ss{Enter}{Enter}n{Enter}");
    std::string got;
    for (int i = 0; i < 8; ++i) {
        char c;
        ReadChar(c);
        got.push_back(c);
    }
    EXPECT_EQ(got, "ss\r\n\r\nn\r");
}

TEST(TypedLine, EchoOnPageZeroAtTheCursorInTheConsoleColours) {
    Rig rig("7{Enter}");
    Whole d = 4, m = 1;
    InitGraph(d, m, "");
    SetActivePage(1);
    SetVisualPage(1);
    TextBackground(1);
    TextColor(10);
    GotoXY(46, 11);
    Real v;
    ReadReal(v);
    // Cell (46, 11) is at ((46-1)*8, (11-1)*14) = (360, 140) on page 0, whatever page is in use.
    pc::Surface ref;
    std::vector<std::uint8_t> pixels(8 * 14);
    ref = {pixels.data(), 8, 14};
    pc::drawCell8x14(ref, 0, 0, '7', 10, 1);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(rig.px(360 + x, 140 + y, 0), ref.at(x, y)) << x << "," << y;
    EXPECT_EQ(rig.count(0, 0, 639, 349, 0, 1), 640 * 350);  // nothing on page 1
    // Enter took the cursor to the start of the next row.
    EXPECT_EQ(rig.machine.console().column(), 1);
    EXPECT_EQ(rig.machine.console().row(), 12);
}

TEST(TypedLine, EmptyEnterMovesTheEchoToTheNextRow) {
    Rig rig("{Enter}5{Enter}");
    Whole d = 9, m = 1;
    InitGraph(d, m, "");
    GotoXY(27, 3);
    Real v;
    ReadReal(v);
    EXPECT_EQ(static_cast<pc::Extended>(v), 5);
    EXPECT_EQ(rig.count(208, 28, 215, 41, 7, 0), 0);  // nothing in the field's cell
    EXPECT_GT(rig.count(0, 42, 7, 55, 7, 0), 0);      // the 5 at the left of row 4
}

TEST(TypedLine, BackspaceErasesTheEchoAndTheLineHoldsAtMost127Characters) {
    std::string script = "12{Backspace}";
    script += std::string(200, '3');
    script += "{Enter}";
    Rig rig(script);
    Whole d = 9, m = 1;
    InitGraph(d, m, "");
    GotoXY(1, 1);
    std::string line;
    for (char c = 0; c != '\n';) {
        ReadChar(c);
        line.push_back(c);
    }
    EXPECT_EQ(line, "1" + std::string(126, '3') + "\r\n");
    // The 2 was erased and a 3 drawn over its cell; the echo wrapped to the next row at
    // column 81 and stopped at the 127th character.
    std::vector<std::uint8_t> pixels(8 * 14);
    pc::Surface ref{pixels.data(), 8, 14};
    pc::drawCell8x14(ref, 0, 0, '3', 7, 0);
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 8; ++x) {
            ASSERT_EQ(rig.px(8 + x, y, 0), ref.at(x, y));
            ASSERT_EQ(rig.px(46 * 8 + x, 14 + y, 0), ref.at(x, y));  // the 127th, at (47, 2)
        }
    EXPECT_EQ(rig.count(47 * 8, 14, 639, 27, 0, 0), (640 - 47 * 8) * 14);
}

// Backspace on an empty line, at its start or after Esc or Backspace has emptied it, erases
// nothing: not the cell before the cursor, not the cursor's own. The page is as without it.
TEST(TypedLine, BackspaceOnAnEmptyLineLeavesThePageAsItWas) {
    auto typed = [](const std::string& script) {
        auto rig = std::make_unique<Rig>(script + "7{Enter}");
        Whole d = 9, m = 1;
        InitGraph(d, m, "");
        SetFillStyle(1, 4);
        Bar(0, 0, 639, 349);  // something to erase
        GotoXY(10, 5);
        Real v;
        ReadReal(v);
        EXPECT_EQ(static_cast<pc::Extended>(v), 7) << script;
        EXPECT_EQ(rig->machine.console().row(), 6) << script;
        return rig;
    };
    for (const char* emptied : {"", "{Backspace}", "12{Esc}", "3{Backspace}"}) {
        auto without = typed(emptied);
        auto with = typed(std::string(emptied) + "{Backspace}");
        int differ = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) differ += with->px(x, y, 0) != without->px(x, y, 0);
        EXPECT_EQ(differ, 0) << emptied;
    }
}

TEST(Console, GotoXYOutsideTheScreenIsIgnoredAndColoursAreKept) {
    Rig rig;
    GotoXY(10, 5);
    GotoXY(0, 3);
    GotoXY(81, 3);
    GotoXY(5, 26);
    EXPECT_EQ(rig.machine.console().column(), 10);
    EXPECT_EQ(rig.machine.console().row(), 5);
    TextBackground(1);
    TextColor(10);
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    CloseGraph();
    InitGraph(d, m, "");
    EXPECT_EQ(rig.machine.console().attribute(), 0x1A);
}

}  // namespace
