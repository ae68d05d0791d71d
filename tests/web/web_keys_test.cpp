// The browser host's reading of the page's keydown events, checked natively.
#include <gtest/gtest.h>

#include <string>

#include "hosts/web/web_keys.h"

namespace {

using hosts::Key;
using hosts::web::KeyAction;
using hosts::web::kAlt;
using hosts::web::kCtrl;
using hosts::web::kMeta;
using hosts::web::KeyResult;
using hosts::web::mapKey;

KeyResult deliver(std::uint8_t ch, std::uint8_t scan = 0) { return {KeyAction::deliver, Key{ch, scan}}; }
const KeyResult kIgnore{};
const KeyResult kFullScreen{KeyAction::toggleFullScreen, {}};
const KeyResult kPause{KeyAction::pause, {}};
const KeyResult kScreenshot{KeyAction::screenshot, {}};

struct Case {
    std::string key;
    unsigned modifiers;
    KeyResult expected;
};

TEST(WebKeys, EveryKeyAsThePcReportedIt) {
    const Case cases[] = {
        // Characters, in code page 437.
        {"a", 0, deliver('a')},
        {"A", 0, deliver('A')},
        {"0", 0, deliver('0')},
        {".", 0, deliver('.')},
        {" ", 0, deliver(' ')},
        {"{", 0, deliver('{')},
        {"à", 0, deliver(133)},
        {"è", 0, deliver(138)},
        {"é", 0, deliver(130)},
        {"ù", 0, deliver(151)},
        {"°", 0, deliver(248)},
        {"π", 0, deliver(227)},
        {"€", 0, kIgnore},  // code page 437 has no euro
        // Keys with a control character.
        {"Enter", 0, deliver(13)},
        {"Backspace", 0, deliver(8)},
        {"Escape", 0, deliver(27)},
        {"Esc", 0, deliver(27)},
        {"Tab", 0, deliver(9)},
        // Keys without a character: 0 and the scan code.
        {"F1", 0, deliver(0, 59)},
        {"F5", 0, deliver(0, 63)},
        {"F10", 0, deliver(0, 68)},
        {"F11", 0, deliver(0, 133)},
        // The host's keys, as in the window: never the program's.
        {"F12", 0, kScreenshot},
        {"PrintScreen", 0, kScreenshot},
        {"Pause", 0, kPause},
        {"Home", 0, deliver(0, 71)},
        {"ArrowUp", 0, deliver(0, 72)},
        {"Up", 0, deliver(0, 72)},
        {"PageUp", 0, deliver(0, 73)},
        {"ArrowLeft", 0, deliver(0, 75)},
        {"ArrowRight", 0, deliver(0, 77)},
        {"End", 0, deliver(0, 79)},
        {"ArrowDown", 0, deliver(0, 80)},
        {"PageDown", 0, deliver(0, 81)},
        {"Insert", 0, deliver(0, 82)},
        {"Delete", 0, deliver(0, 83)},
        {"Del", 0, deliver(0, 83)},
        // Alt+Enter is the page's; Alt with other keys is the program's.
        {"Enter", kAlt, kFullScreen},
        {"Enter", kAlt | kCtrl, kFullScreen},
        {"a", kAlt, deliver('a')},
        {"F1", kAlt, deliver(0, 59)},
        // Browser shortcuts stay the browser's; AltGr (Ctrl with Alt) types characters.
        {"r", kCtrl, kIgnore},
        {"c", kMeta, kIgnore},
        {"Tab", kCtrl, kIgnore},
        {"ArrowLeft", kMeta, kIgnore},
        {"@", kCtrl | kAlt, deliver('@')},
        {"[", kCtrl | kAlt, deliver('[')},
        // Names of keys the PC did not report, and what is not one character.
        {"Shift", 0, kIgnore},
        {"Control", 0, kIgnore},
        {"Alt", 0, kIgnore},
        {"CapsLock", 0, kIgnore},
        {"Dead", 0, kIgnore},
        {"Unidentified", 0, kIgnore},
        {"F13", 0, kIgnore},
        {"", 0, kIgnore},
        {"ab", 0, kIgnore},
        {"\x7f", 0, kIgnore},
        {"\x1b", 0, kIgnore},
        {"\xc3", 0, kIgnore},  // a broken UTF-8 sequence
    };
    for (const Case& c : cases) {
        const KeyResult r = mapKey(c.key, c.modifiers);
        EXPECT_EQ(r.action, c.expected.action) << '"' << c.key << "\" with modifiers " << c.modifiers;
        EXPECT_EQ(r.key, c.expected.key) << '"' << c.key << "\" with modifiers " << c.modifiers;
    }
}

}  // namespace
