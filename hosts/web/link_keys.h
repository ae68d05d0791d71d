// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keys that a link to the site types into the program, and keys recorded to make such a link.
// A link carries a key script in the headless host's grammar, read by the same parser, but it
// may only do what a user at the keyboard could: type keys, and let time pass between them.
// Plain C++, checked natively as well as in the browser.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hosts/keyboard/key_script.h"
#include "pc/host.h"

namespace hosts::web {

// A teacher's demonstration needs a few hundred keys; these bound what a stranger's link can
// make the page hold.
constexpr std::size_t kMostLinkKeys = 10000;
constexpr std::size_t kLongestLinkScript = 200000;  // bytes of script text
constexpr Micros kLongestLinkTime = 600'000'000;    // ten minutes of program time to the last key
// What a link's address asks after its "?", all of it: its keys, written as an address writes
// them (a key may take up to three bytes there), and the rest.
constexpr std::size_t kLongestLinkQuery = 3 * kLongestLinkScript + 1000;

struct LinkKey {
    Key key;
    Micros time = 0;  // program time at which the key reaches the keyboard buffer
    friend bool operator==(const LinkKey&, const LinkKey&) = default;
};

// The keys of a link's script, in order. Refused, with a message that says what and where:
// whatever the parser refuses, a script longer than kLongestLinkScript or with more than
// kMostLinkKeys keys, keys later than kLongestLinkTime, and every item that is not a key or a
// {wait MS} ({shot FILE}, {Pause}).
std::variant<std::vector<LinkKey>, ScriptError> parseLinkKeys(std::string_view text);

// What the address of a page asks of the program, from its query (location.search, with or
// without the "?"): each speed=X as --speed X, each palette=NAME as --palette NAME, each
// keys=SCRIPT as --keys SCRIPT, in order.
// Names and values are percent-decoded; a "+" stays a "+" (the scripts write {Alt+B}), not a
// blank as in a form's fields. The query is at most kLongestLinkQuery bytes; a name other than
// these three, and a value with a control character other than a line break or a Tab, are refused.
struct LinkQuery {
    std::vector<std::string> speeds;
    std::vector<std::string> keys;
    std::vector<std::string> palettes{};  // last: a query without one reads as {speeds, keys}
    friend bool operator==(const LinkQuery&, const LinkQuery&) = default;
};
// Refused, with a message, also where a value is not a valid address: a "%" that does not start
// the code of a character, or codes that are not UTF-8.
std::variant<LinkQuery, ScriptError> parseLinkQuery(std::string_view search);

// How a key script writes the key: the character itself ("{{" for "{"), or its name in braces
// ("{Enter}", "{Space}", "{Alt+B}", "{Shift+Tab}"). Empty for a key no key of the PC gives.
std::string scriptTextOf(Key key);

// The keys a user types, as a script that a link replays. Each key comes when the program had
// run as long as it had when the key reached it, counted in its own time, which leaves out the
// time it spent waiting for a key: the minutes a teacher takes to set a demonstration up are
// gone, the seconds an animation ran before a key stopped it stay. A key needs a {wait MS} only
// when the program looked at the keyboard, found nothing and went on, before the key came: a key
// that came sooner would have been seen there. Else it is written at once, and the program
// finds it where it found it when it was recorded.
class KeyRecorder {
public:
    // The program looked for a key at `ownTime` µs of its own time and found none.
    void foundNone(Micros ownTime);
    // A key reached the program at `ownTime`. False, and nothing recorded, once the script holds
    // all that a link may carry.
    bool add(Key key, Micros ownTime);
    const std::string& script() const { return script_; }
    std::size_t keys() const { return keys_; }

private:
    std::string script_;
    std::size_t keys_ = 0;
    Micros writtenMs_ = 0;          // script time reached by the waits written so far
    std::optional<Micros> looked_;  // the first look that found nothing since the last key
};

}  // namespace hosts::web
