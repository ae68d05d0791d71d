// SPDX-License-Identifier: GPL-3.0-or-later
// The browser host's reading of the page's keydown events, checked natively.
#include <gtest/gtest.h>

#include <string>

#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/web/web_keys.h"

namespace {

using hosts::HostAction;
using hosts::Key;
using hosts::KeyMeaning;
using hosts::pckeys::kAlt;
using hosts::pckeys::kCtrl;
using hosts::pckeys::kMeta;
using hosts::pckeys::kShift;
using hosts::web::mapKey;

KeyMeaning deliver(std::uint8_t ch, std::uint8_t scan = 0) { return {HostAction::deliver, Key{ch, scan}}; }
const KeyMeaning kIgnore{};
const KeyMeaning kFullScreen{HostAction::fullScreen, {}};
const KeyMeaning kPause{HostAction::pause, {}};
const KeyMeaning kScreenshot{HostAction::screenshot, {}};

struct Case {
    std::string key;
    std::string code;
    unsigned modifiers;
    KeyMeaning expected;
};

TEST(WebKeys, EveryKeyAsThePcReportedIt) {
    const Case cases[] = {
        // Characters, in code page 437, as the user's layout types them.
        {"a", "KeyA", 0, deliver('a')},
        {"A", "KeyA", kShift, deliver('A')},
        {"0", "Digit0", 0, deliver('0')},
        {".", "Period", 0, deliver('.')},
        {" ", "Space", 0, deliver(' ')},
        {"{", "BracketLeft", kShift, deliver('{')},
        {"à", "Quote", 0, deliver(133)},
        {"è", "BracketLeft", 0, deliver(138)},
        {"é", "BracketLeft", kShift, deliver(130)},
        {"ù", "Backslash", 0, deliver(151)},
        {"°", "Quote", kShift, deliver(248)},
        {"π", "KeyP", 0, deliver(227)},
        {"€", "KeyE", 0, kIgnore},  // code page 437 has no euro
        // Keys with a control character.
        {"Enter", "Enter", 0, deliver(13)},
        {"Enter", "NumpadEnter", 0, deliver(13)},
        {"Backspace", "Backspace", 0, deliver(8)},
        {"Escape", "Escape", 0, deliver(27)},
        {"Esc", "Escape", 0, deliver(27)},
        {"Tab", "Tab", 0, deliver(9)},
        // Keys without a character: 0 and the scan code.
        {"F1", "F1", 0, deliver(0, 59)},
        {"F5", "F5", 0, deliver(0, 63)},
        {"F10", "F10", 0, deliver(0, 68)},
        {"Home", "Home", 0, deliver(0, 71)},
        {"ArrowUp", "ArrowUp", 0, deliver(0, 72)},
        {"Up", "ArrowUp", 0, deliver(0, 72)},
        {"PageUp", "PageUp", 0, deliver(0, 73)},
        {"ArrowLeft", "ArrowLeft", 0, deliver(0, 75)},
        {"ArrowRight", "ArrowRight", 0, deliver(0, 77)},
        {"End", "End", 0, deliver(0, 79)},
        {"ArrowDown", "ArrowDown", 0, deliver(0, 80)},
        {"PageDown", "PageDown", 0, deliver(0, 81)},
        {"Insert", "Insert", 0, deliver(0, 82)},
        {"Delete", "Delete", 0, deliver(0, 83)},
        {"Del", "Delete", 0, deliver(0, 83)},
        // The combinations of the PC's keyboard, from the one table of every host.
        {"b", "KeyB", kAlt, deliver(0, 48)},
        {"B", "KeyB", kAlt | kShift, deliver(0, 48)},
        {"∫", "KeyB", kAlt, deliver(0, 48)},  // a system that types a symbol for Alt+B
        {"n", "KeyN", kAlt, deliver(0, 49)},
        {"q", "KeyQ", kAlt, deliver(0, 16)},
        {"m", "KeyM", kAlt, deliver(0, 50)},
        {"1", "Digit1", kAlt, deliver(0, 120)},
        {"0", "Digit0", kAlt, deliver(0, 129)},
        {"a", "KeyA", kCtrl, deliver(1)},
        {"r", "KeyR", kCtrl, deliver(18)},
        {"z", "KeyZ", kCtrl, deliver(26)},
        {"Enter", "Enter", kCtrl, deliver(10)},
        {"Tab", "Tab", kShift, deliver(0, 15)},
        {"F1", "F1", kShift, deliver(0, 84)},
        {"F5", "F5", kCtrl, deliver(0, 98)},
        {"F10", "F10", kAlt, deliver(0, 113)},
        {"ArrowLeft", "ArrowLeft", kCtrl, deliver(0, 115)},
        {"ArrowRight", "ArrowRight", kCtrl, deliver(0, 116)},
        {"End", "End", kCtrl, deliver(0, 117)},
        {"PageDown", "PageDown", kCtrl, deliver(0, 118)},
        {"Home", "Home", kCtrl, deliver(0, 119)},
        {"PageUp", "PageUp", kCtrl, deliver(0, 132)},
        {"ArrowUp", "ArrowUp", kCtrl, kIgnore},  // the PC gave no code for it
        {"Escape", "Escape", kAlt, kIgnore},
        // Alt+Enter is the page's.
        {"Enter", "Enter", kAlt, kFullScreen},
        {"Enter", "Enter", kAlt | kCtrl, kFullScreen},
        // AltGr (Ctrl with Alt on some systems) types the characters of the user's layout.
        {"@", "Semicolon", kCtrl | kAlt, deliver('@')},
        {"[", "BracketLeft", kCtrl | kAlt, deliver('[')},
        // The system's key, F11 (the browser's full screen) and F12 stay out of the program.
        {"c", "KeyC", kMeta, kIgnore},
        {"ArrowLeft", "ArrowLeft", kMeta, kIgnore},
        {"F11", "F11", 0, kIgnore},
        {"F12", "F12", 0, kScreenshot},
        {"F12", "F12", kShift, KeyMeaning{HostAction::record, {}}},
        {"F12", "F12", kCtrl, KeyMeaning{HostAction::workbook, {}}},
        {"F12", "F12", kShift | kCtrl, KeyMeaning{HostAction::csv, {}}},
        {"F12", "F12", kAlt, KeyMeaning{HostAction::mute, {}}},
        {"ArrowRight", "ArrowRight", 0, KeyMeaning{HostAction::deliver, hosts::kStepKey}},
        {"PrintScreen", "PrintScreen", kShift, kScreenshot},
        {"PrintScreen", "PrintScreen", 0, kScreenshot},
        {"Pause", "Pause", 0, kPause},
        // Names of keys the PC did not report, and what is not one character.
        {"Shift", "ShiftLeft", kShift, kIgnore},
        {"Control", "ControlLeft", kCtrl, kIgnore},
        {"Alt", "AltLeft", kAlt, kIgnore},
        {"CapsLock", "CapsLock", 0, kIgnore},
        {"Dead", "BracketLeft", 0, kIgnore},
        {"Unidentified", "", 0, kIgnore},
        {"F13", "F13", 0, kIgnore},
        {"", "", 0, kIgnore},
        {"ab", "", 0, kIgnore},
        {"\x7f", "", 0, kIgnore},
        {"\x1b", "", 0, kIgnore},
        {"\xc3", "", 0, kIgnore},  // a broken UTF-8 sequence
    };
    for (const Case& c : cases) {
        const KeyMeaning r = mapKey(c.key, c.code, c.modifiers);
        EXPECT_EQ(r.action, c.expected.action) << '"' << c.key << "\" (" << c.code << ") with modifiers " << c.modifiers;
        EXPECT_EQ(r.key, c.expected.key) << '"' << c.key << "\" (" << c.code << ") with modifiers " << c.modifiers;
    }
}

}  // namespace
