// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host's key scripts and shots, and the command line of both programs.
#include <gtest/gtest.h>

#include <filesystem>

#include "hosts/files/png_io.h"
#include "hosts/launch/command_line.h"
#include "tests/support/rig.h"
#include "tests/support/run.h"

namespace {

using hosts::Key;
using hosts::KeyScript;

// A script that does not parse is reported with ADD_FAILURE, which lets the function go on and
// return a value where an ASSERT could not. The caller then gets an empty script, so a test that
// checks the number of items fails there too.
KeyScript parse(const std::string& text) {
    auto r = hosts::parseKeyScript(text);
    if (auto* e = std::get_if<hosts::ScriptError>(&r)) ADD_FAILURE() << text << ": " << e->message;
    return std::get_if<KeyScript>(&r) ? std::get<KeyScript>(r) : KeyScript{};
}

// Waits add up: what follows {wait 250} stands at 250000 µs, and {wait 5} moves the end of the
// recording to 255000. Names are read in any mix of capitals, "{{" types one brace, a closing
// brace on its own types itself, and the line feed after {DELETE} gives no item.
TEST(KeyScript, CharactersNamesAndTimesInTheOrderWritten) {
    const auto s = parse(
        "aà{Enter}{f7}{wait 250}{{x}{DELETE}\n{Tab}{shot out.png}é{Pause}{Alt+b}{ctrl+A}{Shift+Tab}"
        "{Ctrl+F5}{Space}{Ctrl+Enter}{Record a b.gif}{wait 5}{endRecord}");
    using Kind = hosts::ScriptItem::Kind;
    // A key is a character and a scan code. Where the character is 0 the scan code tells the key,
    // as for F7 with {0, 65}; the accented letters come as PC codes, à as 133 and é as 130.
    struct Expected {
        hosts::Micros time;
        Kind kind;
        Key key;
        const char* file = "";
    };
    // clang-format off
    const Expected expected[] = {
        {0, Kind::key, {'a', 0}},        {0, Kind::key, {133, 0}},       {0, Kind::key, {13, 0}},
        {0, Kind::key, {0, 65}},         {250000, Kind::key, {'{', 0}},  {250000, Kind::key, {'x', 0}},
        {250000, Kind::key, {'}', 0}},   {250000, Kind::key, {0, 83}},   {250000, Kind::key, {9, 0}},
        {250000, Kind::shot, {}, "out.png"}, {250000, Kind::key, {130, 0}}, {250000, Kind::pause, {}},
        {250000, Kind::key, {0, 48}},    {250000, Kind::key, {1, 0}},    {250000, Kind::key, {0, 15}},
        {250000, Kind::key, {0, 98}},    {250000, Kind::key, {' ', 0}},  {250000, Kind::key, {10, 0}},
        {250000, Kind::record, {}, "a b.gif"}, {255000, Kind::endrecord, {}},
    };
    // clang-format on
    ASSERT_EQ(s.items.size(), std::size(expected));
    // The sizes were asserted equal above, so the index stays inside both lists.
    for (std::size_t i = 0; i < s.items.size(); ++i) {
        EXPECT_EQ(s.items[i].time, expected[i].time) << i;
        EXPECT_EQ(s.items[i].kind, expected[i].kind) << i;
        EXPECT_EQ(s.items[i].key, expected[i].key) << i;
        // The file name is asked for only where the item has one; the other rows keep the empty
        // default and are not compared.
        if (s.items[i].kind == Kind::shot || s.items[i].kind == Kind::record) {
            EXPECT_EQ(s.file(s.items[i]), expected[i].file) << i;
        }
    }
}

// Each row gives a script that must be refused and a piece of the message it must bring, either
// the reason or the place.
TEST(KeyScript, MistakesAreNamedWithTheirLineAndColumn) {
    struct Case {
        const char* script;
        const char* says;
    };
    // Columns start at 1 and count characters, not bytes: in "àè{F13}" each accented letter takes
    // two bytes, yet the mistake is at column 3. In "{record a.gif}x{record b.gif}" the first item
    // is 14 characters long and the x is the 15th, so the second record is at column 16.
    for (const Case c :
         {Case{"{Enter", "unclosed"}, Case{"{Bogus}", "{Bogus}"}, Case{"{wait}", "{wait MS}"}, Case{"{wait -5}", "{wait MS}"},
          Case{"{wait 5x}", "{wait MS}"}, Case{"{shot}", "{shot FILE}"}, Case{"\xff", "UTF-8"}, Case{"€", "no PC key"},
          Case{"\x01", "no PC key"}, Case{"ab{F13}", "line 1, column 3"}, Case{"ab\n{F13}", "line 2, column 1"},
          Case{"àè{F13}", "line 1, column 3"}, Case{"{F11}", "had no F11"}, Case{"{F12}", "had no F12"},
          Case{"{PrintScreen}", "{shot FILE}"}, Case{"{Alt+Esc}", "gave no code"}, Case{"{Ctrl+Up}", "gave no code"},
          Case{"{a}", "write it as itself"}, Case{"{Shift+a}", "character that Shift types"},
          Case{"{Super+A}", "unknown key name"}, Case{"{Alt+Ctrl+A}", "unknown key name"},
          Case{"{Enter now}", "unknown key name"}, Case{"{record}", "{record FILE} needs a file name"},
          Case{"ab{endrecord}", "line 1, column 3"}, Case{"{endrecord}", "no recording open"},
          Case{"{record a.gif}x{record b.gif}", "line 1, column 16"},
          Case{"{record a.gif}x{record b.gif}", "while a recording is open"},
          Case{"{record a.gif}{endrecord}\n{endrecord}", "line 2, column 1"}, Case{"{endrecord now}", "unknown key name"},
          // No sign on a wait, not even on a zero; blanks alone are no file name.
          Case{"{wait -0}", "{wait MS}"}, Case{"{wait +5}", "{wait MS}"}, Case{"{wait  5}", "{wait MS}"},
          Case{"{shot  }", "{shot FILE} needs a file name"}, Case{"{record   }", "{record FILE} needs a file name"},
          // A carriage return ends a line as the line feed after it does: it is no column.
          Case{"ab\r{F13}", "line 1, column 3"}, Case{"ab\r\n{F13}", "line 2, column 1"},
          Case{"a\tb{F13}", "line 1, column 4"}}) {
        auto r = hosts::parseKeyScript(c.script);
        auto* e = std::get_if<hosts::ScriptError>(&r);
        // Stops here if the script was taken, since the lines below read through the pointer.
        ASSERT_NE(e, nullptr) << c.script;
        EXPECT_NE(e->message.find(c.says), std::string::npos) << e->message;
        EXPECT_NE(e->message.find(" at line "), std::string::npos) << e->message;
    }
}

// Both limits are tried at the last value taken and at the first one refused.
TEST(KeyScript, BoundedInLengthAndInTime) {
    // Gives the error message, or a fixed word for a script that was taken, so that both outcomes
    // can be compared as text.
    const auto says = [](const std::string& text) {
        const auto r = hosts::parseKeyScript(text);
        const auto* e = std::get_if<hosts::ScriptError>(&r);
        return e != nullptr ? e->message : std::string("(taken)");
    };
    // A million seconds a wait, a million of them: a thousand million seconds is some thirty years.
    std::string longest;
    // 1000 waits of 1000000000 ms make 1000000000000 ms, exactly the limit that the message below
    // names.
    for (int i = 0; i < 1000; ++i) longest += "{wait 1000000000}";
    EXPECT_EQ(says(longest), "(taken)");
    // One millisecond more is refused, and the place is that of the wait that goes over. Each long
    // wait is 17 characters, all on one line, so this one begins at column 17001.
    EXPECT_EQ(says(longest + "{wait 1}"),
              "the waits of the key script add up to more than 1000000000000 ms at line 1, column " +
                  std::to_string(longest.size() + 1) + " of the key script");
    EXPECT_EQ(says(std::string(hosts::kLongestScript, 'x')), "(taken)");
    EXPECT_EQ(says(std::string(hosts::kLongestScript + 1, 'x')),
              "the key script may be 16777216 bytes long at most, and this one has 16777217");
    // A Tab types itself; blanks around a file name are not part of it.
    const auto r = hosts::parseKeyScript("\t{shot  a b.png  }");
    // If the script had been refused, std::get would throw and the test would fail here.
    const auto& s = std::get<KeyScript>(r);
    ASSERT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.items[0].key, (Key{9, 0}));
    EXPECT_EQ(s.file(s.items[1]), "a b.png");
}

// The first shot is due at 100 ms of program time and the second at 200 ms. The program itself
// gets no further than 101 ms, so the second is left for the end of the run.
TEST(Shots, TakenWhenProgramTimePassesTheirPointWithThePictureThen) {
    const std::string dir = testing_support::scratchDir();
    testing_support::Rig rig("{wait 100}{shot " + dir + "/a.png}{wait 100}{shot " + dir + "/b.png}");
    using namespace platform;
    Whole d = 9, m = 2;
    InitGraph(d, m, "");
    SetFillStyle(1, 4);
    Bar(0, 0, 9, 9);
    Delay(100);  // reaches 100 but does not pass it: the picture may still change at 100
    EXPECT_FALSE(std::filesystem::exists(dir + "/a.png"));
    // Drawn while program time still stands at 100 ms, so it has to be in the first shot.
    Bar(10, 10, 19, 19);
    // Time goes from 100 to 101 ms and so passes the first shot's point, which writes the file.
    Delay(1);
    auto a = hosts::readPng(dir + "/a.png");
    ASSERT_TRUE(a);
    // This point is inside the second bar only, so its red shows that the shot waited for what was
    // drawn at 100 ms.
    EXPECT_EQ(a->at(15, 15), (hosts::Rgb{170, 0, 0}));
    SetFillStyle(1, 2);
    // Paints over the first bar after the first shot was taken; the second shot must show this
    // green.
    Bar(0, 0, 9, 9);
    rig.host.finish(0);  // a shot the run did not reach shows the picture it ended with
    auto b = hosts::readPng(dir + "/b.png");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->at(5, 5), (hosts::Rgb{0, 170, 0}));
}

// The first pause begins at 100 ms of script time and the x at 5100 ms ends it. The b comes at
// 5200 ms, which is 200 ms for the program: 100 before the pause and 100 after it.
TEST(Pause, ThePauseAndTheKeyAfterItTakeNoProgramTimeAndNeverReachTheProgram) {
    testing_support::Rig rig("a{wait 100}{Pause}{wait 5000}x{wait 100}b{wait 100}{Pause}c");
    using namespace platform;
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(rig.machine.now(), 200000);         // 5200 ms of script time, less the 5000 ms paused
    EXPECT_THROW(ReadKey(), hosts::ProgramExit);  // paused at the end: nothing more comes
    // The c went into ending the second pause, so it must not be waiting in the keyboard buffer
    // either.
    EXPECT_EQ(rig.machine.keyboard().queued(), 0u);
}

TEST(Pause, KeysBeforeAPauseAreTypedBeforeIt) {
    // All at one instant: the key that resumes is not the program's, the one after it is, and
    // the script then ends paused.
    testing_support::Rig rig("{Pause}{Ctrl+F}a{Pause}");
    using namespace platform;
    // Ctrl+F ended the first pause and is gone. The a is still delivered, although the closing
    // Pause has the same time.
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_THROW(ReadKey(), hosts::ProgramExit);
}

TEST(Pause, APausePressedWhilePausedChangesNothing) {
    // As in the window: only a key other than Pause resumes, and it is not the program's.
    testing_support::Rig rig("{Pause}{wait 300}{Pause}{wait 300}ab{Enter}");
    using namespace platform;
    // If the second Pause had ended the first, the a would have reached the program and been read
    // here in place of the b.
    EXPECT_EQ(ReadKey(), 'b');
    EXPECT_EQ(ReadKey(), 13);
    EXPECT_EQ(rig.machine.now(), 0);  // the 600 ms stood still
}

// A value may follow its option after an equals sign or as the next argument; the first command
// line mixes both ways. The count passed to the parser includes the program's name.
TEST(CommandLine, AcceptedForms) {
    const char* argv[] = {"motograf", "--headless", "--keys=1{Enter}", "--shot", "s.png", "--trace=t.txt",
                          "--linger", "500",        "--speed",         "0.5"};
    const auto r = hosts::parseCommandLine(10, argv);
    const auto* o = std::get_if<hosts::Options>(&r);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->keys, "1{Enter}");
    EXPECT_EQ(o->shot, "s.png");
    EXPECT_EQ(o->trace, "t.txt");
    // Given in milliseconds and kept in microseconds: 500 becomes 500000.
    EXPECT_EQ(o->linger, 500000);
    EXPECT_EQ(o->speed, 0.5);
    const char* none[] = {"motograf"};
    const auto plain = hosts::parseCommandLine(1, none);
    ASSERT_TRUE(std::holds_alternative<hosts::Options>(plain));
    // Without options the program runs in a window.
    EXPECT_FALSE(std::get<hosts::Options>(plain).headless);
    const char* traced[] = {"motograf", "--trace", "t.txt"};  // a window may keep a trace too
    EXPECT_TRUE(std::holds_alternative<hosts::Options>(hosts::parseCommandLine(3, traced)));
    // Options for a run in a window, so --headless is left out.
    const char* room[] = {"motograf", "--scale", "3", "--palette=projector", "--save-dir", "/tmp/x", "--mute"};
    const auto w = hosts::parseCommandLine(7, room);
    const auto* ow = std::get_if<hosts::Options>(&w);
    ASSERT_NE(ow, nullptr);
    EXPECT_EQ(ow->scale, 3);
    EXPECT_EQ(ow->palette, hosts::Palette::projector);
    EXPECT_EQ(ow->saveDir, "/tmp/x");
    EXPECT_TRUE(ow->mute);
    // --as-shown is taken together with --headless; RefusedForms has it refused on its own.
    const char* shown[] = {"motograf", "--headless", "--as-shown"};
    const auto h = hosts::parseCommandLine(3, shown);
    ASSERT_TRUE(std::holds_alternative<hosts::Options>(h));
    EXPECT_TRUE(std::get<hosts::Options>(h).asShown);
}

// The limits themselves are allowed: speed from 0.1 to 10, linger from 0 to 1000000000, scale from
// 1 to 3. Speed may be written with an exponent, while scale must be a plain whole number, so
// "2.0" is refused although its value is in range.
TEST(CommandLine, TheEndsOfEachRangeAreTakenAndJustBeyondThemNot) {
    struct Case {
        const char* option;
        const char* value;
        bool taken;
    };
    // clang-format off
    const Case cases[] = {
        {"--speed", "0.1", true},  {"--speed", "10", true},     {"--speed", "1e1", true},   {"--speed", "0.099", false},
        {"--speed", "10.01", false}, {"--speed", "1e+1", true}, {"--linger", "0", true},    {"--linger", "1000000000", true},
        {"--linger", "1000000001", false},
        {"--scale", "1", true},      {"--scale", "3", true},     {"--scale", "0", false},    {"--scale", "4", false},
        {"--scale", "2.0", false},   {"--palette", "original", true}, {"--palette", "colourblind", true},
        {"--palette", "Contrast", false}, {"--palette", "", false},
    };
    // clang-format on
    for (const auto& c : cases) {
        // --headless goes before each row, as --speed and --linger are tried here for a headless
        // run; the outcome then depends on the value alone.
        const char* argv[] = {"motograf", "--headless", c.option, c.value};
        const auto r = hosts::parseCommandLine(4, argv);
        EXPECT_EQ(std::holds_alternative<hosts::Options>(r), c.taken) << c.option << " " << c.value;
    }
}

// An option given twice is refused even when both values agree, and a switch such as --mute takes
// no value.
TEST(CommandLine, RefusedForms) {
    const std::vector<std::vector<const char*>> cases = {
        {"--keys", "1"},               // needs --headless
        {"--headless", "--shot"},      // no value
        {"--headless", "--shot", ""},  // empty file name
        {"--headless", "--linger", "-1"},
        {"--headless", "--linger", "1e3"},
        {"--headless", "--keys", "a", "--keys", "b"},
        {"--help=1"},
        {"-x"},
        {"--as-shown"},                        // the window shows every picture so
        {"--headless", "--save-dir", "/tmp"},  // a headless run names each file
        {"--save-dir", ""},
        {"--mute", "--mute"},
        {"--mute=yes"},
        {"--scale", "2", "--scale", "2"},
    };
    // Taken by copy, because the program's name is put in front of the arguments and the table is
    // const.
    for (auto args : cases) {
        args.insert(args.begin(), "motograf");
        const auto r = hosts::parseCommandLine(static_cast<int>(args.size()), args.data());
        // With the name inserted, args[1] is the first option of the row, which names the case
        // that failed.
        EXPECT_TRUE(std::holds_alternative<hosts::UsageError>(r)) << args[1];
    }
}

}  // namespace
