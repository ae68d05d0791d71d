// SPDX-License-Identifier: GPL-3.0-or-later
// Input a person or a script may throw at the program, end to end: malformed and extreme
// numbers, very long lines, floods of keys, keys without a character where a digit is wanted.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/run.h"
#include "tests/support/trace.h"

namespace {

using testing_support::Call;
using testing_support::readTrace;
using testing_support::runProgram;

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kPastTheTitle = "tc{wait 400}";

struct Traced {
    int exitCode;
    std::vector<Call> calls;
    int tones() const {
        int n = 0;
        for (const auto& c : calls) n += c.line.ends_with("Sound 220");
        return n;
    }
    std::vector<std::string> formValues() const {  // what the rod's data form writes at x = 360
        std::vector<std::string> v;
        bool form = false;
        for (const auto& c : calls) {
            form = form || c.line.ends_with("Rectangle 65 40 420 250");
            if (form && c.name == "OutTextXY" && c.arg(0) == 360) v.push_back(c.args[2]);
        }
        return v;
    }
};

Traced traced(const std::string& keys) {
    const std::string dir = testing_support::scratchDir();
    const auto r = runProgram(kMotograf, {"--headless", "--keys", kPastTheTitle + keys, "--trace", dir + "/t"});
    return {r.exitCode, readTrace(dir + "/t")};
}

TEST(BadNumbers, AreRefusedWithTheToneAndAskedAgainNeverTakenAsSomethingElse) {
    // The rod's data form: every refusal sounds the tone; the value shown is the one accepted.
    struct Case {
        const char* typed;  // for the mass, then 2
        int tones;
    };
    const std::string longLine = std::string(200, '1');  // 127 ones are kept: 1.1e126, beyond the reals
    for (const Case c : {Case{"1e999", 1}, Case{"-1e999", 1}, Case{"1e-999", 1} /* 0: below 0.01 */, Case{"nan", 1},
                         Case{"inf", 1}, Case{"0x10", 1}, Case{"1..2", 1}, Case{"--1", 1}, Case{"1,5", 1},
                         Case{"{F7}{Home}", 0} /* no text at all: the line is empty, and empty lines are passed over */,
                         Case{longLine.c_str(), 1}}) {
        const auto t = traced("4n{Enter}{Enter}n{Enter}{Enter}x" + std::string(c.typed) +
                              "{Enter}2{Enter}5{Enter}0.05{Enter}nnnk{wait 8000}x{wait 600}0");
        EXPECT_EQ(t.exitCode, 0) << c.typed;
        EXPECT_EQ(t.tones(), c.tones) << c.typed;
        const auto v = t.formValues();
        ASSERT_GE(v.size(), 7u) << c.typed;
        EXPECT_EQ(v[3], "\"2.00\"") << c.typed;   // the mass (after distance and the two angles)
        EXPECT_EQ(v[4], "\" 5.00\"") << c.typed;  // the impulse
    }
    // Where 0 is allowed, a number too small for the reals reads as 0.
    const auto zero = traced("4n{Enter}{Enter}n{Enter}{Enter}x1{Enter}1e-999{Enter}0.05{Enter}nnnk{wait 8000}x{wait 600}0");
    EXPECT_EQ(zero.tones(), 0);
    EXPECT_EQ(zero.formValues()[4], "\" 0.00\"");
}

TEST(BadNumbers, AnExtendedKeyInAFieldIsNoText) {
    // F7 gives 0 and 65 ("A"), which a typed line ignores: "5{F7}0" reads as 50.
    const auto t = traced("4n{Enter}{Enter}n{Enter}{Enter}x5{F7}0{Enter}1{Enter}0.1{Enter}nnnk{wait 8000}x{wait 600}0");
    EXPECT_EQ(t.formValues()[3], "\"50.00\"");
    EXPECT_EQ(t.tones(), 0);
}

TEST(KeyFloods, TenThousandKeysAtOnceAreAllTakenInOrder) {
    std::string keys;
    for (int i = 0; i < 10000; ++i) keys.push_back(static_cast<char>('5' + i % 5));  // 5..9, never a choice
    const auto t = traced(keys + "0");
    EXPECT_EQ(t.exitCode, 0);
    std::string echoed;
    for (const auto& c : t.calls)
        if (c.name == "OutTextXY" && c.arg(0) == 520) echoed += c.args[2][1];
    EXPECT_EQ(echoed, keys + "0");
    EXPECT_EQ(t.calls.back().time, 400 + 10001 * 500);  // half a second a key
}

TEST(ExtendedKeys, WhereADigitIsWantedTheyAreShownAndIgnored) {
    // The pendulum's model choice: F1 gives 0 and 59 (";"), Home 0 and 71 ("G"); then 2.
    const auto t = traced("3{wait 600}{F1}{Home}2{wait 100}x{wait 10}n{wait 600}0");
    EXPECT_EQ(t.exitCode, 0);
    std::vector<std::string> drawn;
    for (const auto& c : t.calls)
        if (c.name == "OutText") drawn.push_back(c.args[0]);
    const std::vector<std::string> expected = {"\"\\x00\"", "\";\"", "\"\\x00\"", "\"G\"", "\"2\""};
    EXPECT_EQ(drawn, expected);
}

}  // namespace

namespace {

// A long key script costs memory in proportion to its length, at most 17 bytes a byte (16 for its
// items, one for the text itself) beside the program's own, and one longer than a script may be
// is refused before it is read whole.
TEST(LongScripts, AreReadInMemoryInProportionOrRefused) {
    const std::string dir = testing_support::scratchDir();
    const std::size_t ten = 10u << 20;
    {
        std::ofstream out(dir + "/ten.keys", std::ios::binary);
        out << std::string(ten, 'x') << "{bogus}";
        std::ofstream(dir + "/long.keys", std::ios::binary) << std::string(17u << 20, 'x');
    }
    const auto r = runProgram(kMotograf, {"--headless", "--keys-file", dir + "/ten.keys"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("unknown key name {bogus}"), std::string::npos) << r.err;
    // What the program takes without a script (a few megabytes; more under the sanitizers) and
    // the script's share.
    const auto none = runProgram(kMotograf, {"--headless", "--keys", "{bogus}"});
    EXPECT_LE(r.maxRssKb - none.maxRssKb, static_cast<long>(17 * ten / 1024 + 8 * 1024))
        << r.maxRssKb << " KB against " << none.maxRssKb;
    const auto refused = runProgram(kMotograf, {"--headless", "--keys-file", dir + "/long.keys"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("a key script may be 16777216 bytes long at most"), std::string::npos) << refused.err;
}

}  // namespace
