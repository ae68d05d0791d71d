// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard table of every host: the codes the PC's BIOS gave, and the names key scripts
// and the README give them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
// GCC 12 with the sanitizers sees std::function members of std::regex's automaton as maybe
// uninitialised, inside the library; the warning is not about this code.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <regex>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#include <set>
#include <sstream>
#include <string>

#include "hosts/keyboard/key_script.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/keyboard/text_keys.h"

namespace {

using hosts::Key;
using namespace hosts::pckeys;

// The BIOS's codes, written out here from its tables rather than from ours: the letters by
// their rows on the keyboard, Q to P from 16, A to L from 30, Z to M from 44.
TEST(PcKeyboard, AltLettersGiveTheirScanCodesByTheirRowsOnTheKeyboard) {
    // Each row carries the scan code of its first letter and the others add their position: E is
    // at index 2 of the first row, so Alt+E is expected as 16 + 2 = 18. One starting number would
    // not do, because the codes jump between rows, from 25 for P to 30 for A and from 38 for L to
    // 44 for Z.
    const std::pair<const char*, int> rows[] = {{"qwertyuiop", 16}, {"asdfghjkl", 30}, {"zxcvbnm", 44}};
    for (const auto& [row, first] : rows)
        for (int i = 0; row[i] != '\0'; ++i) {
            const std::string letter(1, row[i]);
            // With Alt the character half of the key is 0 and the scan code tells the letters
            // apart. The other three cases are the reverse: a character, and 0 for the scan code.
            EXPECT_EQ(biosCode(letter, kAlt), (Key{0, static_cast<std::uint8_t>(first + i)})) << letter;
            // Ctrl follows the alphabet and not the keyboard row: for C it is 'c' - 'a' + 1 = 3.
            EXPECT_EQ(biosCode(letter, kCtrl), (Key{static_cast<std::uint8_t>(row[i] - 'a' + 1), 0})) << letter;
            EXPECT_EQ(biosCode(letter, 0), (Key{static_cast<std::uint8_t>(row[i]), 0})) << letter;
            // The name passed stays lower case, so the capital has to come from the modifier
            // alone.
            EXPECT_EQ(biosCode(letter, kShift), (Key{static_cast<std::uint8_t>(row[i] - 'a' + 'A'), 0})) << letter;
        }
}

// The four ranges must not overlap, or two combinations would be the same key to a program: 59 to
// 68 plain, 84 to 93 with Shift, 94 to 103 with Ctrl and 104 to 113 with Alt.
TEST(PcKeyboard, FunctionKeysWithEachModifier) {
    for (int n = 1; n <= 10; ++n) {
        const std::string f = "F" + std::to_string(n);
        EXPECT_EQ(biosCode(f, 0), (Key{0, static_cast<std::uint8_t>(58 + n)})) << f;
        EXPECT_EQ(biosCode(f, kShift), (Key{0, static_cast<std::uint8_t>(83 + n)})) << f;
        EXPECT_EQ(biosCode(f, kCtrl), (Key{0, static_cast<std::uint8_t>(93 + n)})) << f;
        EXPECT_EQ(biosCode(f, kAlt), (Key{0, static_cast<std::uint8_t>(103 + n)})) << f;
    }
}

TEST(PcKeyboard, EveryOtherKeyAndCombination) {
    struct Case {
        const char* name;
        // A set of bits, so that a case can hold two modifiers at once and pin down which one
        // wins.
        unsigned modifiers;
        // Empty means that the combination gives no key at all, which differs from a key whose
        // character is 0.
        std::optional<Key> expected;
    };
    // clang-format off
    const Case cases[] = {
        {"1", kAlt, Key{0, 120}},       {"5", kAlt, Key{0, 124}},       {"9", kAlt, Key{0, 128}},
        {"0", kAlt, Key{0, 129}},       {"-", kAlt, Key{0, 130}},       {"=", kAlt, Key{0, 131}},
        {"2", kCtrl, Key{0, 3}},        {"6", kCtrl, Key{30, 0}},       {"1", kCtrl, std::nullopt},
        {"-", kCtrl, Key{31, 0}},       {"[", kCtrl, Key{27, 0}},       {"]", kCtrl, Key{29, 0}},
        {"\\", kCtrl, Key{28, 0}},      {"Enter", 0, Key{13, 0}},       {"Enter", kCtrl, Key{10, 0}},
        {"Enter", kAlt, std::nullopt},  {"Esc", 0, Key{27, 0}},         {"Esc", kAlt, std::nullopt},
        {"Backspace", 0, Key{8, 0}},    {"Backspace", kCtrl, Key{127, 0}}, {"Tab", 0, Key{9, 0}},
        {"Tab", kShift, Key{0, 15}},    {"Tab", kCtrl, std::nullopt},   {"Space", kAlt, Key{32, 0}},
        {"Home", 0, Key{0, 71}},        {"Up", 0, Key{0, 72}},          {"PgUp", 0, Key{0, 73}},
        {"Left", 0, Key{0, 75}},        {"Right", 0, Key{0, 77}},       {"End", 0, Key{0, 79}},
        {"Down", 0, Key{0, 80}},        {"PgDn", 0, Key{0, 81}},        {"Insert", 0, Key{0, 82}},
        {"Delete", 0, Key{0, 83}},      {"Left", kCtrl, Key{0, 115}},   {"Right", kCtrl, Key{0, 116}},
        {"End", kCtrl, Key{0, 117}},    {"PgDn", kCtrl, Key{0, 118}},   {"Home", kCtrl, Key{0, 119}},
        {"PgUp", kCtrl, Key{0, 132}},   {"Up", kCtrl, std::nullopt},    {"Delete", kCtrl, std::nullopt},
        {"Home", kShift, Key{'7', 0}},  {"Delete", kShift, Key{'.', 0}}, {"Insert", kShift, Key{'0', 0}},
        // Alt is looked at first, then Ctrl, then Shift.
        {"b", kAlt | kCtrl, Key{0, 48}}, {"a", kCtrl | kShift, Key{1, 0}}, {"F1", kAlt | kShift, Key{0, 104}},
        // Names in any case; nothing for what is not a key of the PC.
        {"pgdn", 0, Key{0, 81}},        {"B", kAlt, Key{0, 48}},        {"F11", 0, std::nullopt},
        {"F12", 0, std::nullopt},       {"Pause", 0, std::nullopt},     {"", 0, std::nullopt},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_EQ(biosCode(c.name, c.modifiers), c.expected) << c.name << " with " << c.modifiers;
}

// The README's list of key names is what the parser takes, no more and no less.
std::set<std::string> namesInReadme() {
    // The folder is joined to the name as a string literal at compile time, so the test finds the
    // README from whatever directory it runs in. If the file cannot be opened the text is empty
    // and the marker checks below fail.
    std::ifstream in(MOTOGRAF_SOURCE_DIR "/README.md");
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    // Only the text between the two markers counts, so key names used in examples elsewhere in the
    // README do not enter the set.
    const auto from = text.find("<!-- script keys -->");
    const auto to = text.find("<!-- end of script keys -->");
    EXPECT_NE(from, std::string::npos);
    EXPECT_NE(to, std::string::npos);
    const std::string list = text.substr(from, to - from);
    std::set<std::string> names;
    // `{A1}`…`{A2}` is a range of letters, digits or function keys.
    const std::regex token(R"(`\{([^`]+)\}`(…`\{([^`]+)\}`)?)");
    // Group 1 is the name, or the start of a range, and group 3 the end of the range. For a single
    // name the optional part does not match and group 3 converts to an empty string.
    for (auto it = std::sregex_iterator(list.begin(), list.end(), token); it != std::sregex_iterator(); ++it) {
        const std::string first = (*it)[1], last = (*it)[3];
        if (last.empty()) {
            names.insert(first);
            continue;
        }
        // Length of the start that both ends share: 0 for A and Z, but 2 for F1 and F10, since the
        // digit 1 is common to both.
        std::size_t common = 0;
        while (common < first.size() && common < last.size() && first[common] == last[common]) ++common;
        const std::string prefix = first.substr(0, common);
        // One differing character on each side makes a plain run of characters. F1 to F9 would
        // also come here, with the prefix F and the run 1 to 9.
        if (first.size() - common == 1 && last.size() - common == 1) {  // A…Z, 0…9
            for (char c = first[common]; c <= last[common]; ++c) names.insert(prefix + c);
        } else {  // F1…F10
            // The shared start may have taken in a digit of the number, which is given back here:
            // F1 and F10 share "F1", the stem becomes "F" and the numbers read below are 1 and 10.
            // The prefix must not be empty, as back() needs a character.
            const std::string stem =
                prefix.substr(0, prefix.size() - (std::isdigit(static_cast<unsigned char>(prefix.back())) ? 1 : 0));
            const int a = std::stoi(first.substr(stem.size())), b = std::stoi(last.substr(stem.size()));
            for (int n = a; n <= b; ++n) names.insert(stem + std::to_string(n));
        }
    }
    return names;
}

// The two sets are compared name by name in both directions, so a failure says which key is
// missing and on which side.
TEST(PcKeyboard, TheReadmeListsExactlyTheNamesKeyScriptsTake) {
    const std::set<std::string> listed = namesInReadme();
    const std::vector<std::string> names = scriptNames();
    const std::set<std::string> table(names.begin(), names.end());
    for (const std::string& n : listed) {
        EXPECT_TRUE(table.count(n)) << "{" << n << "} is in the README but not in the keyboard table";
        // Being in the table does not prove that a script can use the name, so each one also goes
        // through the parser in its braces.
        const auto parsed = hosts::parseKeyScript("{" + n + "}");
        EXPECT_TRUE(std::holds_alternative<hosts::KeyScript>(parsed)) << "{" << n << "} is refused";
    }
    for (const std::string& n : table) EXPECT_TRUE(listed.count(n)) << "{" << n << "} is taken but the README does not list it";
    // The first two are not keys of the table. The last two are known keys in combinations that
    // have no code, and the parser must refuse those as well.
    for (const char* refused : {"{F11}", "{F12}", "{Alt+Esc}", "{Ctrl+Up}"})
        EXPECT_TRUE(std::holds_alternative<hosts::ScriptError>(hosts::parseKeyScript(refused))) << refused;
}

TEST(TypedText, BecomesCodePage437Keys) {
    struct Case {
        const char* name;
        std::string utf8;
        std::vector<std::uint8_t> expected;
    };
    // The literal with the euro sign between a and b is split in two because a hexadecimal escape
    // takes in every hex digit after it, and b is one.
    const Case cases[] = {
        {"ASCII letter", "a", {'a'}},
        {"several characters in one event", "1.5", {'1', '.', '5'}},
        {"space", " ", {' '}},
        {"a grave", "\xC3\xA0", {133}},
        {"e grave and e acute", "\xC3\xA8\xC3\xA9", {138, 130}},
        {"u grave, o grave, i grave", "\xC3\xB9\xC3\xB2\xC3\xAC", {151, 149, 141}},
        {"Greek pi", "\xCF\x80", {227}},
        {"degree sign", "\xC2\xB0", {248}},
        {"euro sign is missing from code page 437", "\xE2\x82\xAC", {}},
        {"a missing character between two present ones",
         "a\xE2\x82\xAC"
         "b",
         {'a', 'b'}},
        {"emoji (four bytes)", "\xF0\x9F\x98\x80", {}},
        {"control characters come as key events", "\t\r\x1B\x7F", {}},
        {"a broken byte is skipped", "x\xFFy", {'x', 'y'}},
        {"a truncated sequence is skipped", "z\xC3", {'z'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Key> expected;
        // Typed text gives characters only, so the scan code of each expected key is 0.
        for (const auto b : c.expected) expected.push_back(Key{b, 0});
        // Comparing whole lists checks the order and also that a character without a code adds
        // nothing, not even a substitute.
        EXPECT_EQ(hosts::keysFromText(c.utf8), expected);
    }
}

}  // namespace
