// SPDX-License-Identifier: GPL-3.0-or-later
// The real programs, run headless with key scripts: the index, its keys and its ends.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "hosts/files/png_io.h"
#include "tests/support/run.h"

namespace {

using testing_support::runProgram;

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kCinegraf = CINEGRAF_EXE;
constexpr hosts::Rgb kMagenta{170, 0, 170}, kYellow{255, 255, 85}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Two keys leave the title page (cutting its ellipse short) and the credits; the index is
// then on view from 340 ms, and the script's own keys start at 400 ms.
const std::string kPastTheTitle = "tc{wait 400}";

struct E2E : ::testing::Test {
    std::string dir = testing_support::scratchDir();
    std::string file(const std::string& name) const { return dir + "/" + name; }
    hosts::RgbImage shot(const std::string& name) const {
        auto img = hosts::readPng(file(name));
        if (!img) throw std::runtime_error("no shot " + name);
        return *img;
    }
    static int count(const hosts::RgbImage& img, int x1, int y1, int x2, int y2, hosts::Rgb c) {
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) n += img.at(x, y) == c;
        return n;
    }
    // The echo box of the index, right of the prompt.
    static int echoInk(const hosts::RgbImage& img) { return count(img, 510, 405, 545, 440, kYellow); }
};

TEST_F(E2E, ZeroEndsTheProgramWithExitCodeZero) {
    for (const auto& exe : {kMotograf, kCinegraf}) {
        const auto r = runProgram(
            exe,
            {"--headless", "--keys", kPastTheTitle + "0{wait 100}{shot " + file("echo.png") + "}", "--shot", file("end.png")}, {},
            30);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Half a second after the key, its echo stands in the box.
        EXPECT_GT(echoInk(shot("echo.png")), 20);
        const auto end = shot("end.png");
        EXPECT_EQ(end.width, 640);
        EXPECT_EQ(end.height, 400);  // the text screen, after CloseGraph
        EXPECT_EQ(count(end, 0, 0, 639, 399, kBlack), 640 * 400);
    }
}

TEST_F(E2E, TheIndexAsItIsDrawn) {
    const auto r =
        runProgram(kMotograf,
                   {"--headless", "--keys",
                    kPastTheTitle + "{shot " + file("index.png") + "}{wait 10}0{wait 100}{shot " + file("zero.png") + "}"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto img = shot("index.png");
    ASSERT_EQ(img.width, 640);
    ASSERT_EQ(img.height, 480);
    EXPECT_EQ(img.at(320, 240), kMagenta);
    for (int y : {3, 4, 5, 6, 7, 8}) EXPECT_EQ(img.at(320, y), kWhite) << y;  // octagon and rectangle
    EXPECT_EQ(img.at(320, 9), kMagenta);
    for (auto [x, y] : {std::pair{41, 26}, {26, 11}, {599, 454}, {614, 11}, {11, 454}}) EXPECT_EQ(img.at(x, y), kWhite);
    EXPECT_GT(count(img, 40, 110, 500, 340, kYellow), 2000);  // the four items
    EXPECT_GT(count(img, 150, 405, 505, 435, kYellow), 300);  // the prompt
    EXPECT_EQ(echoInk(img), 0);
    EXPECT_GT(echoInk(shot("zero.png")), 20);
}

TEST_F(E2E, WrongKeysAreEchoedAndIgnored) {
    // "5", a letter, and F7, which gives 0 and then 65 ("A"): each echoed for half a second.
    const auto r =
        runProgram(kMotograf,
                   {"--headless", "--trace", file("trace.txt"), "--keys",
                    kPastTheTitle + "5{wait 100}{shot " + file("five.png") + "}{wait 500}x{wait 100}{shot " + file("x.png") +
                        "}{wait 500}"
                        "{F7}{wait 100}{shot " +
                        file("zero.png") + "}{wait 500}{shot " + file("a.png") + "}{wait 1000}{shot " + file("still.png") + "}"});
    EXPECT_EQ(r.exitCode, 3);  // the script ends while the index waits for a key
    const auto five = shot("five.png"), x = shot("x.png"), zero = shot("zero.png"), a = shot("a.png");
    EXPECT_GT(echoInk(five), 20);
    EXPECT_GT(echoInk(x), 20);
    EXPECT_EQ(echoInk(zero), 0);  // the 0 of F7 wipes the box and draws nothing
    EXPECT_GT(echoInk(a), 20);
    EXPECT_FALSE(five.pixels == x.pixels);
    EXPECT_FALSE(x.pixels == a.pixels);
    EXPECT_TRUE(a.pixels == shot("still.png").pixels);  // nothing happened: the index still waits
    std::ifstream t(file("trace.txt"));
    std::stringstream s;
    s << t.rdbuf();
    const std::string trace = s.str();
    EXPECT_NE(trace.find("\n400 OutTextXY 520 420 \"5\"\n400 Delay 500\n900 ReadKey\n"), std::string::npos)
        << trace.substr(0, 3000);
    EXPECT_NE(trace.find("OutTextXY 520 420 \"\\x00\"\n"), std::string::npos);
    EXPECT_NE(trace.find("OutTextXY 520 420 \"A\"\n"), std::string::npos);
    EXPECT_EQ(trace.find("InitGraph", trace.find("InitGraph 9 2", trace.find("CloseGraph")) + 5),
              std::string::npos);  // never left the index
}

TEST_F(E2E, ADemonstrationReturnsToAFreshlyDrawnIndex) {
    // Each demonstration taken to its end; the index then looks as on its first showing.
    const std::string rotations =
        "1{wait 600}0.1{Enter}0{Enter}50{Enter}0.2{Enter}0{Enter}30{Enter}"
        "0.3{Enter}0{Enter}20{Enter}n{wait 200}xnk";
    const std::string helix = "2{wait 600}50{Enter}1{Enter}2{Enter}{wait 200}xlnk";
    const std::string pendulum = "3{wait 600}1{wait 200}xn";
    const std::string rod = "4n{Enter}{Enter}n{Enter}{Enter}x2{Enter}20{Enter}0.05{Enter}nss{wait 100}k{wait 8000}x";
    for (const std::string& keys : {rotations, helix, pendulum, rod}) {
        const auto r = runProgram(kMotograf,
                                  {"--headless", "--keys", kPastTheTitle + "{shot " + file("first.png") + "}{wait 10}" + keys,
                                   "--shot", file("again.png")});
        EXPECT_EQ(r.exitCode, 3) << keys;  // back at the index, waiting for a key the script lacks
        const auto first = shot("first.png"), again = shot("again.png");
        EXPECT_TRUE(first.pixels == again.pixels) << keys;
        EXPECT_EQ(again.height, 480) << keys;
    }
}

TEST_F(E2E, BadOptionsEndWithExitCodeTwoAndOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* names;
    };
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--headless", "--keys"}, "--keys"},
        {{"--shot", "x.png"}, "--shot"},
        {{"--headless", "--linger", "soon"}, "--linger"},
        {{"--headless", "--keys", "1", "--keys-file", "k.txt"}, "--keys-file"},
        {{"--headless", "--keys", "{Bogus}"}, "{Bogus}"},
        {{"--headless", "--keys", "{wait x}"}, "{wait MS}"},
        {{"--headless", "--shot", "/nonexistent-folder/x.png"}, "/nonexistent-folder"},
        {{"--headless", "--keys-file", "/nonexistent-folder/k.txt"}, "/nonexistent-folder/k.txt"},
        {{"--headless", "--keys", "{shot /nonexistent-folder/y.png}"}, "/nonexistent-folder"},
        {{"--headless", "--record", "/nonexistent-folder/x.gif"}, "cannot write the recording: the folder /nonexistent-folder"},
        {{"--headless", "--keys", "a{record /proc/y.gif}"}, "cannot write the recording: /proc/y.gif cannot be written"},
        {{"--headless", "--record", "/tmp"}, "/tmp is a folder"},
        {{"--headless", "--keys", "tc\n{endrecord}"},
         "{endrecord} with no recording open: start one with {record FILE} at line 2, column 1"},
        {{"--headless", "--keys", "{record a.gif}{record b.gif}"},
         "a recording is open: end it with {endrecord} first at line 1, column 15"},
        {{"--record", "x.gif"}, "--record needs --headless"},
        {{"--headless", "--record", "a.gif", "--record", "b.gif"}, "--record is given twice"},
        {{"--headless", "--shot", "/proc/x.png"}, "/proc/x.png cannot be written"},  // not even by root
        {{"--headless", "--trace", "/proc/t.txt"}, "/proc/t.txt cannot be written"},
        {{"--headless=yes"}, "--headless"},
        {{"stray"}, "stray"},
        {{"--speed", "11"}, "--speed"},
        {{"--speed", "0.05"}, "--speed"},
        {{"--speed", "fast"}, "--speed"},
        {{"--speed"}, "--speed"},
        {{"--headless", "--keys", "{F12}"}, "{shot FILE}"},
        {{"--headless", "--keys", "ab\n{F11}"}, "line 2, column 1"},
        {{"--headless", "--keys-file", "/tmp"}, "/tmp: it is a folder"},
        {{"--headless", "--headless"}, "--headless is given twice"},
        {{"-h", "-h"}, "-h is given twice"},
        {{"-h", "--help"}, "--help is given twice"},
        {{"--version", "--version"}, "--version is given twice"},
        // A folder to save in that is none, refused before any window opens.
        {{"--save-dir", "/nonexistent-folder"}, "motograf: cannot save in /nonexistent-folder: No such file or directory"},
        {{"--save-dir", MOTOGRAF_SOURCE_DIR "/README.md"}, "/README.md: it is not a folder"},
        {{"--save-dir", MOTOGRAF_SOURCE_DIR "/README.md/x"}, "/README.md/x: Not a directory"},
    };
    for (const auto& c : cases) {
        const auto r = runProgram(kMotograf, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.names;
        EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(E2E, HelpAndVersion) {
    const auto help = runProgram(kMotograf, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* word :
         {"--headless", "--keys",      "--keys-file", "--shot",        "--record",          "--trace",   "--linger",
          "--speed",    "{wait MS}",   "{shot FILE}", "{record FILE}", "{endrecord}",       "{Pause}",   "{Alt+A}",
          "{Ctrl+A}",   "{Shift+Tab}", "Alt+Enter",   "Pause",         "Print Screen, F12", "Shift+F12", "motograf-2026"})
        EXPECT_NE(help.out.find(word), std::string::npos) << word;
    // Every exit code the program gives, each on its line of the list.
    for (const char* code : {"\n  0  ", "\n  1  ", "\n  2  ", "\n  3  ", "\n  4  ", "\n  129, 130, 143\n", "\n  205, 207  "})
        EXPECT_NE(help.out.find(code), std::string::npos) << code;
    EXPECT_NE(runProgram(kCinegraf, {"--help"}).out.find("cinegraf-2026"), std::string::npos);
    const auto v = runProgram(kCinegraf, {"--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out.rfind("cinegraf ", 0), 0u) << v.out;
}

// A shot shows the picture before any key written after it reaches the program, and after
// every key written before it has done its work.
TEST_F(E2E, ShotsShowThePictureAtTheirPlaceInTheScript) {
    // On the title page after its ellipse, a key at the same time as the shot.
    auto r = runProgram(
        kMotograf,
        {"--headless", "--keys", "{wait 12500}{shot " + file("title.png") + "}x{wait 100}{shot " + file("credits.png") + "}"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const auto title = shot("title.png"), credits = shot("credits.png");
    const hosts::Rgb kBlue{0, 0, 170};
    EXPECT_EQ(title.at(40, 240), kYellow);  // the title's frame of bars
    EXPECT_EQ(title.at(4, 240), kBlue);
    EXPECT_EQ(credits.at(4, 240), kWhite);  // the credits' double border
    EXPECT_EQ(credits.at(40, 240), kBlue);

    // At the index, a digit at the same time as the shot: no echo yet, still the index.
    r = runProgram(
        kMotograf,
        {"--headless", "--keys", kPastTheTitle + "{shot " + file("index.png") + "}1{wait 100}{shot " + file("echo.png") + "}"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    EXPECT_EQ(echoInk(shot("index.png")), 0);
    EXPECT_EQ(shot("index.png").at(320, 240), kMagenta);
    EXPECT_GT(echoInk(shot("echo.png")), 20);

    // In the middle of a typed number: the digits before the shot echoed, none after it.
    const std::string form = kPastTheTitle + "1{wait 1000}";
    r = runProgram(
        kMotograf,
        {"--headless", "--keys", form + "0.2{shot " + file("mid.png") + "}5{wait 500}{shot " + file("after.png") + "}"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    r = runProgram(kMotograf, {"--headless", "--keys", form + "0.2{wait 500}{shot " + file("typed.png") + "}"});
    EXPECT_EQ(r.exitCode, 3) << r.err;
    const auto mid = shot("mid.png"), after = shot("after.png"), typed = shot("typed.png");
    EXPECT_TRUE(mid.pixels == typed.pixels);
    EXPECT_FALSE(after.pixels == typed.pixels);
}

// Keys with Alt give 0 and their scan code, and the index reads the scan code as a character:
// Alt+B (48, "0") ends the program, Alt+N (49, "1") starts the coupled rotations.
TEST_F(E2E, AltLettersActAtTheIndexAsTheirScanCodes) {
    for (const auto& exe : {kMotograf, kCinegraf}) {
        auto r = runProgram(exe, {"--headless", "--keys", kPastTheTitle + "{Alt+B}", "--trace", file("b.txt")});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        std::ifstream t(file("b.txt"));
        std::stringstream s;
        s << t.rdbuf();
        EXPECT_NE(s.str().find(
                      "OutTextXY 520 420 \"\\x00\"\n400 Delay 500\n900 ReadKey\n900 SetFillStyle 1 5\n900 Bar 510 410 540 435\n"
                      "900 OutTextXY 520 420 \"0\"\n900 Delay 500\n"),
                  std::string::npos)
            << s.str().substr(0, 4000);
        r = runProgram(exe, {"--headless", "--keys", kPastTheTitle + "{alt+n}{wait 1600}{shot " + file("n.png") + "}"});
        EXPECT_EQ(r.exitCode, 3) << r.err;
        const auto n = shot("n.png");
        EXPECT_EQ(n.height, 350);  // the coupled rotations' form, on its 640 x 350 screen
    }
}

TEST_F(E2E, WithoutADisplayTheWindowCannotOpenAndTheProgramSaysSoAndEndsWithOne) {
    const auto r = runProgram(kMotograf, {}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "motograf: no display to open the window on; --headless runs without one\n");
    // SDL's invisible driver is no display either: a window nobody sees would never end.
    testing_support::RunOptions o;
    o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY"};
    o.setEnv = {{"SDL_VIDEODRIVER", "dummy"}};
    o.timeoutSeconds = 20;
    const auto dummy = runProgram(kMotograf, {}, o);
    EXPECT_EQ(dummy.exitCode, 1);
    EXPECT_EQ(dummy.err,
              "motograf: no display to open the window on (SDL_VIDEODRIVER names the invisible \"dummy\"); --headless runs "
              "without one\n");
}

TEST_F(E2E, AFolderToSaveInThatCannotBeWrittenIsToldAtTheStart) {
    // /proc takes no file, not even root's; the window then opens (here it cannot: no display).
    const auto r = runProgram(kMotograf, {"--save-dir", "/proc"}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(r.exitCode, 1);
    const std::string warning =
        "motograf: /proc cannot be written (No such file or directory): the files go to the next folder that takes them\n";
    EXPECT_EQ(r.err.substr(0, warning.size()), warning) << r.err;
}

TEST_F(E2E, APausedAnimationResumesExactlyWhereItStopped) {
    // The helix of one turn (631 frames, 10.5 s): a pause of 5 s in the middle of it, ended by a
    // key that the program never sees; the picture at the end is the one of a run without it.
    const std::string helix = kPastTheTitle + "2{wait 600}50{Enter}1{Enter}3{Enter}{wait 4000}";
    const auto plain = runProgram(kMotograf, {"--headless", "--keys", helix + "{wait 9000}{shot " + file("plain.png") + "}"});
    const auto paused =
        runProgram(kMotograf,
                   {"--headless", "--keys", helix + "{Pause}{wait 5000}x{wait 9000}{shot " + file("paused.png") + "}", "--trace",
                    file("trace.txt")});
    EXPECT_EQ(plain.exitCode, 3);
    EXPECT_EQ(paused.exitCode, 3);
    const auto a = shot("plain.png"), b = shot("paused.png");
    EXPECT_TRUE(a.pixels == b.pixels);
    std::ifstream t(file("trace.txt"));
    std::stringstream s;
    s << t.rdbuf();
    const std::string trace = s.str();
    std::size_t frames = 0;
    for (std::size_t at = trace.find("PaceFrame"); at != std::string::npos; at = trace.find("PaceFrame", at + 1)) ++frames;
    EXPECT_EQ(frames, 631u);  // the resuming key did not end the animation
}

TEST_F(E2E, TraceLinesGiveTimeNameAndArguments) {
    const auto r = runProgram(kMotograf, {"--headless", "--keys", kPastTheTitle + "0", "--trace", file("t.txt")});
    ASSERT_EQ(r.exitCode, 0);
    std::ifstream t(file("t.txt"));
    std::string first, line, last;
    std::getline(t, first);
    EXPECT_EQ(first, "0 DetectGraph");
    while (std::getline(t, line)) last = line;
    EXPECT_EQ(last, "900 CloseGraph");
}

}  // namespace
