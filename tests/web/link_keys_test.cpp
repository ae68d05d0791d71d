// SPDX-License-Identifier: GPL-3.0-or-later
// The keys of a link to the site and the recorder that makes them, checked natively.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "hosts/keyboard/key_script.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/web/link_keys.h"

namespace {

using hosts::Key;
using hosts::Micros;
using hosts::ScriptError;
using hosts::web::KeyRecorder;
using hosts::web::LinkKey;
using hosts::web::parseLinkKeys;
using hosts::web::scriptTextOf;

std::string refusal(const std::string& text) {
    const auto r = parseLinkKeys(text);
    const auto* e = std::get_if<ScriptError>(&r);
    return e != nullptr ? e->message : "(taken)";
}

TEST(LinkKeys, KeysArriveAtTheProgramTimeOfTheirWaits) {
    const auto r = parseLinkKeys("4s{Enter}{wait 1500}x{wait 20}{Alt+B}");
    ASSERT_TRUE(std::holds_alternative<std::vector<LinkKey>>(r));
    // clang-format off
    const std::vector<LinkKey> expected = {
        {{'4', 0}, 0}, {{'s', 0}, 0}, {{13, 0}, 0}, {{'x', 0}, 1'500'000}, {{0, 48}, 1'520'000},
    };
    // clang-format on
    EXPECT_EQ(std::get<std::vector<LinkKey>>(r), expected);
}

TEST(LinkKeys, WhatALinkMayNotDoIsRefusedWithWhereItIs) {
    struct Case {
        std::string text, message;
    };
    const Case cases[] = {
        // The parser's own refusals, word for word.
        {"4s{Enter", "unclosed \"{\" at line 1, column 3 of the key script"},
        {"{Alt+Enter}", "{Alt+Enter}: the PC's keyboard gave no code for it at line 1, column 1 of the key script"},
        {"{F12}",
         "{F12}: the PC's keyboard had no F12 (F12 saves the picture in the window; a script writes it with "
         "{shot FILE}) at line 1, column 1 of the key script"},
        {"{wait -1}",
         "{wait MS} needs a whole number of milliseconds from 0 to 1000000000 at line 1, column 1 of the key script"},
        // What only the host could do.
        {"1{wait 20}{shot /tmp/x.png}",
         "a link types keys and waits, nothing else: {shot /tmp/x.png} is not taken at "
         "line 1, column 11 of the key script"},
        {"ab\ncd{pause}e",
         "a link types keys and waits, nothing else: {pause} is not taken at line 2, column 3 of the key script"},
        {"1{record a.gif}2{endrecord}",
         "a link types keys and waits, nothing else: {record a.gif} is not taken at line 1, column 2 of the key script"},
        // A literal "{" before the word is a key, and what follows is typed: the shot after it is the one refused.
        {"{{shot x}{Shot y}",
         "a link types keys and waits, nothing else: {Shot y} is not taken at line 1, column 10 of the key script"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.message) << c.text;
    EXPECT_EQ(refusal("{{shot x}"), "(taken)");
}

TEST(LinkKeys, ALinkIsBoundedInKeysAndInLength) {
    EXPECT_EQ(refusal(std::string(10000, 'x')), "(taken)");
    EXPECT_EQ(refusal(std::string(10001, 'x')), "a link types 10000 keys at most, and this script has 10001");
    // Waits are no keys, but they are text.
    std::string waits;
    while (waits.size() <= 200000) waits += "{wait 0}";
    EXPECT_EQ(refusal(waits),
              "the key script of a link may be 200000 bytes long at most, and this one has " + std::to_string(waits.size()));
    EXPECT_EQ(refusal(waits.substr(0, 200000 - 200000 % 8)), "(taken)");
}

// Every key of the keyboard table and every character of code page 437 is written so that the
// parser reads it back as the same key.
TEST(LinkKeys, EveryKeyIsWrittenAsTheParserReadsIt) {
    std::vector<Key> keys;
    for (const std::string& name : hosts::pckeys::scriptNames()) {
        const auto parsed = hosts::parseKeyScript("{" + name + "}");
        ASSERT_TRUE(std::holds_alternative<hosts::KeyScript>(parsed)) << name;
        keys.push_back(std::get<hosts::KeyScript>(parsed).items.at(0).key);
    }
    for (int c = 32; c < 256; ++c)
        if (c != 127) keys.push_back({static_cast<std::uint8_t>(c), 0});
    for (const Key k : keys) {
        const std::string text = scriptTextOf(k);
        const auto parsed = hosts::parseKeyScript(text);
        ASSERT_TRUE(std::holds_alternative<hosts::KeyScript>(parsed)) << text;
        const auto& items = std::get<hosts::KeyScript>(parsed).items;
        ASSERT_EQ(items.size(), 1u) << text;
        EXPECT_EQ(items[0].key, k) << text;
    }
    // The plain name where a combination gives the same code; what is invisible, by name.
    EXPECT_EQ(scriptTextOf({13, 0}), "{Enter}");
    EXPECT_EQ(scriptTextOf({27, 0}), "{Esc}");
    EXPECT_EQ(scriptTextOf({9, 0}), "{Tab}");
    EXPECT_EQ(scriptTextOf({' ', 0}), "{Space}");
    EXPECT_EQ(scriptTextOf({'{', 0}), "{{");
    EXPECT_EQ(scriptTextOf({133, 0}), "à");
    EXPECT_EQ(scriptTextOf({0, 72}), "{Up}");
    EXPECT_EQ(scriptTextOf({0, 200}), "");
}

TEST(LinkQuery, TheAddressGivesTheSpeedAndTheKeysDecodedAndNothingElse) {
    using hosts::web::LinkQuery;
    using hosts::web::parseLinkQuery;
    struct Case {
        const char* search;
        LinkQuery expected;
    };
    const Case cases[] = {
        {"", {}},
        {"?", {}},
        {"?speed=0.5", {{"0.5"}, {}}},
        {"speed=2&speed=3", {{"2", "3"}, {}}},
        // A "+" is a "+", as the scripts write it; braces come as codes.
        {"?keys=tc%7BAlt+B%7D", {{}, {"tc{Alt+B}"}}},
        {"?keys=%C3%A0&&speed=1", {{"1"}, {"\u00E0"}}},
        {"?keys=a%0Ab%0D%0A%09c", {{}, {"a\nb\r\n\tc"}}},  // a script written on several lines
        {"?keys", {{}, {""}}},
        {"?%73peed=1", {{"1"}, {}}},  // names are decoded as values are
        {"?keys=a&keys=b", {{}, {"a", "b"}}},
        // The palette by the command line's names, checked there (web_main.cpp).
        {"?palette=projector&keys=tc", {{}, {"tc"}, {"projector"}}},
        {"?speed=2&palette=colourblind&palette=x", {{"2"}, {}, {"colourblind", "x"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        const auto r = parseLinkQuery(c.search);
        ASSERT_TRUE(std::holds_alternative<LinkQuery>(r)) << std::get<ScriptError>(r).message;
        EXPECT_EQ(std::get<LinkQuery>(r), c.expected);
    }
    struct Refused {
        std::string search;
        std::string message;
    };
    const std::string notAnAddress = "the keys of the link are not a valid address: \"%\" must start the code of a character";
    // clang-format off
    const Refused refused[] = {
        {"?keys=50%", notAnAddress}, {"?keys=%G1", notAnAddress}, {"?keys=%4", notAnAddress}, {"?keys=%FF", notAnAddress},
        {"?keys=%C3", notAnAddress},
        {"?speed=1%00abc", "the speed of the link hold a control character (code 0)"},
        {"?palette=contrast%01", "the palette of the link hold a control character (code 1)"},
        {"?palette=50%", "the palette of the link is not a valid address: \"%\" must start the code of a character"},
        {"?keys=tc%00{shot x.png}", "the keys of the link hold a control character (code 0)"},
        {"?keys=tc%1B", "the keys of the link hold a control character (code 27)"},
        {"?KEYS=tc", "the address of the link asks for \"KEYS\", which the program does not take: only keys, speed and palette"},
        {"?fbclid=abc&keys=tc", "the address of the link asks for \"fbclid\", which the program does not take: only keys, speed and palette"},
        {"?%6Beys=tc&%4Beys=x", "the address of the link asks for \"Keys\", which the program does not take: only keys, speed and palette"},
        {"?speed=" + std::string(hosts::web::kLongestLinkQuery, '1'),
         "the address of a link may ask 601000 bytes at most after its \"?\", and this one asks 601006"},
    };
    // clang-format on
    for (const auto& c : refused) {
        SCOPED_TRACE(c.search.substr(0, 40));
        const auto r = parseLinkQuery(c.search);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(r));
        EXPECT_EQ(std::get<ScriptError>(r).message, c.message);
    }
    // A long link is read whole, for the reader of key scripts to refuse by its own limits.
    const std::string longKeys(300'000, 'x');
    const auto r = parseLinkQuery("?keys=" + longKeys);
    ASSERT_TRUE(std::holds_alternative<LinkQuery>(r));
    EXPECT_EQ(std::get<LinkQuery>(r).keys.at(0).size(), longKeys.size());
    EXPECT_EQ(refusal(longKeys), "the key script of a link may be 200000 bytes long at most, and this one has 300000");
}

TEST(KeyRecorder, AKeyWaitsOnlyWhereTheProgramLookedForOneBeforeIt) {
    KeyRecorder r;
    // The title polls from the start, between the strokes of its ellipse.
    r.foundNone(0);
    r.foundNone(20'000);
    EXPECT_TRUE(r.add({'t', 0}, 300'400));
    // The credits page polls, then sleeps until a key: the key comes at that time of its own.
    r.foundNone(1'200'000);
    EXPECT_TRUE(r.add({'c', 0}, 1'200'000));
    // The index and the fields wait for their keys: no look found nothing.
    EXPECT_TRUE(r.add({'4', 0}, 1'700'000));
    EXPECT_TRUE(r.add({13, 0}, 11'250'999));
    // An animation looks once a frame until a key stops it.
    r.foundNone(11'300'000);
    r.foundNone(11'316'667);
    EXPECT_TRUE(r.add({0, 72}, 13'000'500));
    EXPECT_TRUE(r.add({0, 200}, 13'100'000));  // nothing a script can write: left out
    EXPECT_TRUE(r.add({'x', 0}, 14'000'000));
    EXPECT_EQ(r.script(), "{wait 300}tc4{Enter}{wait 12700}{Up}x");
    EXPECT_EQ(r.keys(), 6u);
    const auto replayed = parseLinkKeys(r.script());
    ASSERT_TRUE(std::holds_alternative<std::vector<LinkKey>>(replayed));
    // clang-format off
    const std::vector<LinkKey> expected = {
        {{'t', 0}, 300'000},    {{'c', 0}, 300'000},    {{'4', 0}, 300'000},
        {{13, 0}, 300'000},     {{0, 72}, 13'000'000},  {{'x', 0}, 13'000'000},
    };
    // clang-format on
    EXPECT_EQ(std::get<std::vector<LinkKey>>(replayed), expected);
}

TEST(KeyRecorder, StopsWhereALinkWouldBeRefused) {
    KeyRecorder r;
    for (std::size_t i = 0; i < hosts::web::kMostLinkKeys; ++i) ASSERT_TRUE(r.add({'x', 0}, 0));
    EXPECT_FALSE(r.add({'x', 0}, 0));
    EXPECT_EQ(r.keys(), hosts::web::kMostLinkKeys);
    EXPECT_EQ(refusal(r.script()), "(taken)");

    KeyRecorder waits;
    Micros t = 0;
    for (;;) {
        waits.foundNone(t);
        if (!waits.add({0, 72}, t += 10'000)) break;
    }
    EXPECT_LE(waits.script().size(), hosts::web::kLongestLinkScript);
    EXPECT_EQ(refusal(waits.script()), "(taken)");

    // To the byte: a script of exactly the longest a link takes is recorded whole, and its last
    // key is the last a link may have: 10000 keys of "{wait 10}{Shift+Tab}", 20 bytes each.
    ASSERT_EQ(scriptTextOf({0, 15}), "{Shift+Tab}");
    KeyRecorder exact;
    Micros at = 0;
    for (std::size_t i = 0; i < hosts::web::kMostLinkKeys; ++i) {
        exact.foundNone(at);
        at += 10'000;
        ASSERT_TRUE(exact.add({0, 15}, at)) << "stopped at key " << i << ", " << exact.script().size() << " bytes";
    }
    EXPECT_EQ(exact.script().size(), hosts::web::kLongestLinkScript);
    EXPECT_EQ(refusal(exact.script()), "(taken)");

    // Ten minutes of program time to the last key, and not a millisecond more.
    KeyRecorder minutes;
    for (Micros m = 1; m <= 10; ++m) {
        minutes.foundNone(m * 60'000'000 - 1);
        ASSERT_TRUE(minutes.add({'m', 0}, m * 60'000'000)) << m;
    }
    minutes.foundNone(600'000'001);
    EXPECT_FALSE(minutes.add({'m', 0}, 600'001'000));
    EXPECT_EQ(refusal(minutes.script()), "(taken)");
    EXPECT_EQ(refusal(minutes.script() + "{wait 1}m"),
              "a link types its keys within 600000 ms, and this script's last comes at 600001 ms");
    EXPECT_FALSE(exact.add({'x', 0}, at)) << "a byte more than a link takes";
}

}  // namespace
