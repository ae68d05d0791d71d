// SPDX-License-Identifier: GPL-3.0-or-later
// Every screen of the program, at several moments, through the real programs: the digests of
// the pictures on view and of the call traces, as a build that draws correctly gave them.
// Work on how the emulated PC draws (faster text, faster lines) must leave every one of them
// alone; a change that means to alter a picture replaces the digests it alters, and a failure
// here prints the row to put in their place.
//
// No shot is taken at a moment when a key arrives, and no rod flight goes on long enough to
// meet the floor or the right edge: the digests hold what is drawn, not how those moments and
// the bounces are settled.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "hosts/files/png_io.h"
#include "tests/support/run.h"
#include "tests/support/trace.h"

namespace {

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kCinegraf = CINEGRAF_EXE;

// FNV-1a, 64 bits: enough to tell a changed picture from the same one.
struct Fnv {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    void add(const void* data, std::size_t n) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ULL;
    }
    void add32(std::uint32_t v) {
        const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                    static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        add(b, 4);
    }
};

std::uint64_t pictureDigest(const hosts::RgbImage& img) {
    Fnv f;
    f.add32(static_cast<std::uint32_t>(img.width));
    f.add32(static_cast<std::uint32_t>(img.height));
    for (const hosts::Rgb& p : img.pixels) {
        const unsigned char rgb[3] = {p.r, p.g, p.b};
        f.add(rgb, 3);
    }
    return f.h;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string times(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

// "@NAME" in a script is a shot of that name, taken after the keys before it have had their
// time and before the next ones arrive.
struct Case {
    std::string name;
    std::string program;
    std::string keys;
    int exitCode;
};

std::vector<Case> cases() {
    const std::string past = "tc{wait 400}";
    std::vector<Case> c;
    // The title page while its ellipse is traced and after it, the credits, the index and its
    // echoes of every kind of key.
    // (The ellipse's shots, the pendulum's and the plain rod's, a millisecond before the program's next step:
    // the pictures guarded stand up to that step, and a shot at its time shows what it draws.)
    c.push_back({"title", kMotograf,
                 "{wait 999}@t1{wait 4000}@t5{wait 7001}@t12{wait 10}t{wait 100}@credits{wait 10}c{wait 400}@index"
                 "{wait 10}5{wait 100}@echo5{wait 600}{F7}{wait 100}@echoF7{wait 600}x{wait 100}@echox{wait 600}"
                 "0{wait 100}@echo0",
                 0});
    // A key during the ellipse cuts it short; a key with two codes leaves the credits and is
    // then echoed by the index.
    c.push_back({"title cut short", kCinegraf, "{wait 2500}t{wait 40}@cut{wait 10}{F1}{wait 600}@index{wait 10}0", 0});
    // Coupled rotations: the form (a value out of range asked again, an entry erased), the
    // animation at several moments, the trajectory and the closing question.
    c.push_back({"rotations", kMotograf,
                 past +
                     "1{wait 600}@form{wait 10}5{Enter}0.5{Enter}0.25{Enter}6{Backspace}60{Enter}{wait 100}@first"
                     "{wait 10}-0.3{Enter}1{Enter}4{Esc}40{Enter}0.7{Enter}1.5{Enter}30{Enter}{wait 100}@filled{wait 10}"
                     "n{wait 500}@a1{wait 1500}@a2{wait 3000}@a3{wait 10}x{wait 100}@trajectory{wait 10}"
                     "n{wait 100}@closing{wait 10}k{wait 600}@index{wait 10}0",
                 0});
    // The helix run to its end with the equations and the brace, the question, then a second
    // run cut short by a key.
    c.push_back({"helix", kMotograf,
                 past +
                     "2{wait 600}@form{wait 10}60{Enter}2{Enter}3{Enter}{wait 500}@a1{wait 3000}@a2{wait 10000}@a3"
                     "{wait 10000}@end{wait 10}x{wait 100}@question{wait 10}s{wait 100}@again{wait 10}"
                     "25{Enter}1.5{Enter}-7{Enter}{wait 2000}@b1{wait 10}x{wait 100}@cut{wait 10}y{wait 100}@question2"
                     "{wait 10}n{wait 10}k{wait 600}@index{wait 10}0",
                 0});
    // The double pendulum: its title and every model, traced for a while, stopped, and asked
    // for again (a key that is not an answer first).
    {
        std::string keys = past + "3{wait 590}@title{wait 10}";
        for (int m = 1; m <= 8; ++m) {
            const std::string n = std::to_string(m);
            keys += n + "{wait 1499}@m" + n + "a{wait 4000}@m" + n + "b{wait 11}x{wait 100}@m" + n + "stop{wait 10}";
            keys += m == 1 ? "q{wait 300}" : "";
            keys += m < 8 ? "s{wait 590}@title" + n + "{wait 10}" : "n{wait 600}@index{wait 10}0";
        }
        c.push_back({"pendulum", kMotograf, keys, 0});
    }
    // The rod: every set-up screen with its keys, the form and its options, and a flight that
    // keeps every frame, with its trail and momentum vector.
    c.push_back({"rod set-up and flight", kMotograf,
                 past +
                     "4{wait 4590}@opening{wait 10}s{Enter}{wait 100}@length{wait 10}AAAA{wait 100}@longer{wait 10}"
                     "RR{Enter}{wait 100}@impact{wait 10}AAAAA{wait 100}@higher{wait 10}B{Enter}{wait 100}@incline{wait 10}"
                     "s{Enter}{wait 100}@inclination{wait 10}" +
                     times(15, "A") +
                     "{wait 100}@inclined{wait 10}"
                     "{Enter}{wait 100}@direction{wait 10}" +
                     times(60, "A") +
                     "D{wait 100}@directed{wait 10}"
                     "{Enter}{wait 100}@final{wait 10}x{wait 100}@form{wait 10}2{Enter}200{Enter}0.02{Enter}{wait 100}"
                     "@filled{wait 10}S{wait 100}s{wait 100}s{wait 100}@options{wait 10}k{wait 250}@f1{wait 750}@f2"
                     "{wait 1500}@f3{wait 10}x{wait 600}@index{wait 10}0",
                 0});
    // A flight that shows only the newest frame, erasing the one before by exclusive-or.
    c.push_back({"rod newest frame", kMotograf,
                 past + "4{wait 4600}n{Enter}{Enter}n{Enter}" + times(30, "A") +
                     "{Enter}x3{Enter}150{Enter}0.05{Enter}Nss"
                     "{wait 100}@options{wait 10}k{wait 250}@f1{wait 750}@f2{wait 10}x{wait 600}@index{wait 10}0",
                 0});
    // The other program, plain options, before its rod meets the floor.
    c.push_back({"rod plain", kCinegraf,
                 past +
                     "4{wait 4600}n{Enter}{Enter}n{Enter}{Enter}x1{Enter}10{Enter}0.05{Enter}nnn{wait 100}k{wait 999}@f1"
                     "{wait 11}x{wait 600}@index{wait 10}0",
                 0});
    return c;
}

// What a build that draws correctly gave: the trace's digest, then each shot's in order.
const std::map<std::string, std::vector<std::uint64_t>> kDigests = {
    {"title",
     {0x52ea4b2dd5410dd8ULL, 0x584b743a6e8dc854ULL, 0xd079f147d4c8e534ULL, 0x9bcbff1155e894a4ULL, 0x395a12a61826bd1eULL,
      0x6e2e6913a0856189ULL, 0x8f5e6427aaf46a57ULL, 0x6e2e6913a0856189ULL, 0x0f7b7b70fb577480ULL, 0x5a3b2155a6096976ULL}},
    {"title cut short", {0x830005b9e3b46ce1ULL, 0xb7048b0d69711becULL, 0x22936c581b5c1511ULL}},
    {"rotations",
     {0x89f18e9961f1a076ULL, 0xe7f4cba98f8574deULL, 0x866fb4f230ef9484ULL, 0xfd9b9d50629f1271ULL, 0x1625e4a7358da891ULL,
      0xba03bd1cc40b2e83ULL, 0xcf4db21de009c00bULL, 0x44432bb6377cb3a7ULL, 0x44432bb6377cb3a7ULL, 0x6e2e6913a0856189ULL}},
    {"helix",
     {0x39cb7fddd1b37443ULL, 0xbad95c1624e55bc3ULL, 0xc4ce03edd813ca6cULL, 0x91ee206f44cea728ULL, 0xbe776a8e1a6c8ed6ULL,
      0xa5b3bfa459e94698ULL, 0x84943c69ca192554ULL, 0xbad95c1624e55bc3ULL, 0x10d11e00affc7bebULL, 0x7260c91e611b4937ULL,
      0xd6ba3b75b7584d00ULL, 0x6e2e6913a0856189ULL}},
    {"pendulum",
     {0x904aba16db0bd379ULL, 0xe0a093811a6b4e18ULL, 0x7c6305d322831981ULL, 0xe1c5490a962c9ecaULL, 0xb8482381c1febee7ULL,
      0xe0a093811a6b4e18ULL, 0xe03110c3d5cd70e8ULL, 0xad42b996f4361dbbULL, 0xc9ada67dcef321f8ULL, 0xe0a093811a6b4e18ULL,
      0xab3bb02d1f0f4d8eULL, 0x7dd88335869b20daULL, 0x015c4cf732c3dec6ULL, 0xe0a093811a6b4e18ULL, 0x0f2012116216c8d0ULL,
      0x259ff13f98500ac0ULL, 0x429c7f5cff69d75bULL, 0xe0a093811a6b4e18ULL, 0xf76568224366d9f4ULL, 0x8b4acc3b0ccf6cecULL,
      0x2cd8658151fbfa61ULL, 0xe0a093811a6b4e18ULL, 0x1d2b354774fc8ffaULL, 0x21092903cd369779ULL, 0xa1db23d7da895da1ULL,
      0xe0a093811a6b4e18ULL, 0x6a6646d1a4454595ULL, 0xb3f9fdffc84b2110ULL, 0xecb3fa887c4b165cULL, 0xe0a093811a6b4e18ULL,
      0x1222c7e39b680d95ULL, 0xda25cd9a60b6d7d6ULL, 0x3aa527fd6b638d62ULL, 0x6e2e6913a0856189ULL}},
    {"rod set-up and flight",
     {0x77ba3303d2415e86ULL, 0x4e9783a5efcdff2fULL, 0x459108db67671cd5ULL, 0x6d7baf584fda1145ULL, 0xf921449b09319a3bULL,
      0x61090671bb8434a0ULL, 0x1416f38862a6c1c3ULL, 0x718bde2ec9d7b470ULL, 0x008f84e7bc1d1e69ULL, 0x7ddd9dd5317ebf54ULL,
      0x5c13ac8f2098b0d9ULL, 0x606a66cde5b07c62ULL, 0xae0545e5c252d39eULL, 0x96a18d102aa81a2aULL, 0xfbbd870d8b7964faULL,
      0x43546418e7c4b6c9ULL, 0x40cef75c71d80322ULL, 0x04e9758af7bb7c98ULL, 0x6e2e6913a0856189ULL}},
    {"rod newest frame",
     {0x65114cc72a131466ULL, 0x90605fc6a9a6f69dULL, 0xac34dd6c6ca5d207ULL, 0x62a01f94b1d6d8f0ULL, 0x6e2e6913a0856189ULL}},
    {"rod plain", {0x2734940ef12a05a9ULL, 0xcd740582f8468373ULL, 0x6e2e6913a0856189ULL}},
};

struct Outcome {
    int exitCode = -1;
    std::string trace;
    std::vector<std::uint64_t> digests;  // the trace's, then the shots'
};

Outcome run(const Case& c) {
    const std::string dir = testing_support::scratchDir();
    std::string keys;
    std::vector<std::string> shots;
    for (std::size_t i = 0; i < c.keys.size(); ++i) {
        if (c.keys[i] != '@') {
            keys.push_back(c.keys[i]);
            continue;
        }
        std::size_t end = i + 1;
        while (end < c.keys.size() && c.keys[end] != '{') ++end;
        shots.push_back(dir + "/" + c.keys.substr(i + 1, end - i - 1) + ".png");
        keys += "{shot " + shots.back() + "}";
        i = end - 1;
    }
    Outcome o;
    const auto r = testing_support::runProgram(c.program, {"--headless", "--keys", keys, "--trace", dir + "/trace"}, {}, 120);
    o.exitCode = r.exitCode;
    o.trace = fileText(dir + "/trace");
    Fnv t;
    t.add(o.trace.data(), o.trace.size());
    o.digests.push_back(t.h);
    for (const auto& s : shots) {
        const auto img = hosts::readPng(s);
        o.digests.push_back(img ? pictureDigest(*img) : 0);
    }
    return o;
}

std::string row(const std::string& name, const std::vector<std::uint64_t>& digests) {
    std::string s = "    {\"" + name + "\", {";
    for (std::size_t i = 0; i < digests.size(); ++i) {
        char hex[24];
        std::snprintf(hex, sizeof hex, "0x%016llxULL", static_cast<unsigned long long>(digests[i]));
        s += std::string(i == 0 ? "" : i % 4 == 0 ? ",\n        " : ", ") + hex;
    }
    return s + "}},";
}

TEST(UnchangedPictures, EveryScreenAndTraceAsBefore) {
    for (const Case& c : cases()) {
        const Outcome o = run(c);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.name;
        const auto want = kDigests.find(c.name);
        EXPECT_TRUE(want != kDigests.end() && want->second == o.digests)
            << c.name << ": the trace (first digest) or a picture differs; the digests now:\n"
            << row(c.name, o.digests);
    }
}

TEST(UnchangedPictures, TheFlightsEndBeforeTheFloorAndTheEdge) {
    // The bounce rules are not what these digests guard: every rod drawn stays above the
    // floor row (348) and left of the right edge (640), where a flight would end or bounce.
    for (const Case& c : cases()) {
        if (c.name.rfind("rod", 0) != 0) continue;
        const auto calls = testing_support::parseTrace(run(c).trace);
        std::size_t from = calls.size();
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (calls[i].name == "SetWriteMode") from = i;
        ASSERT_LT(from, calls.size()) << c.name;
        int lines = 0;
        for (std::size_t i = from; i < calls.size() && calls[i].name != "ReadKey"; ++i) {
            if (calls[i].name != "Line" || calls[i].args[0] == "-1") continue;
            ++lines;
            EXPECT_LT(std::max(calls[i].arg(1), calls[i].arg(3)), 340) << c.name << ": " << calls[i].line;
            EXPECT_LT(std::max(calls[i].arg(0), calls[i].arg(2)), 630) << c.name << ": " << calls[i].line;
        }
        EXPECT_GT(lines, 20) << c.name;
    }
}

}  // namespace
