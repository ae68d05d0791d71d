// SPDX-License-Identifier: GPL-3.0-or-later
// The key scripts of the headless host: hosts::parseKeyScript.
//
// Invariants: parsing is deterministic; a refused script names a line and column within the
// text; a link's reader (hosts/web/link_keys.h) takes what the parser takes when it is only keys
// and waits within a link's bounds, with the same keys at the same times, and refuses the rest
// with the parser's message or one that says where; an accepted script holds only keys a PC keyboard has (printable code page 437
// characters and Tab with no scan code, Enter, Esc and Backspace, the keys without a character
// by their scan codes, Pause), at whole milliseconds of script time that never go back; shots
// and recordings have a file name, and recordings start and end in turn, one at a time; and
// writing the script out again (names in any case, line breaks between keys, waits split as
// needed) reads back to the same keys, shots and recordings.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "hosts/files/table.h"
#include "hosts/keyboard/key_script.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/web/link_keys.h"
#include "pc/cp437.h"

namespace {

using Kind = hosts::ScriptItem::Kind;

// The names a script may give a key, from the keyboard's own table: writing a key out by any
// of its names must read back to it.
const std::vector<std::string>& namesOf(hosts::Key k) {
    // The map is built on the first call and then kept, so the reference returned below stays
    // valid. It goes from the pair of character and scan code to the names that produce it.
    static const auto kByKey = [] {
        std::map<std::pair<int, int>, std::vector<std::string>> byKey;
        for (const std::string& n : hosts::pckeys::scriptNames()) {
            unsigned modifier = 0;
            std::string_view key = n;
            // At most one modifier is kept: "Ctrl+F1" would become the key "F1" with kCtrl, while
            // a second prefix would overwrite the first.
            for (const auto& [prefix, m] : {std::pair{"Shift+", hosts::pckeys::kShift}, std::pair{"Ctrl+", hosts::pckeys::kCtrl},
                                            std::pair{"Alt+", hosts::pckeys::kAlt}})
                if (key.starts_with(prefix)) {
                    modifier = m;
                    key.remove_prefix(std::string_view(prefix).size());
                }
            // The code is used without a test, so a name in the keyboard's table must have a BIOS
            // code.
            const auto code = hosts::pckeys::biosCode(key, modifier);
            byKey[{code->ch, code->scan}].push_back(n);
        }
        return byKey;
    }();
    // Static as well, because it is returned by reference. An empty list tells checkShape that no
    // name gives this key.
    static const std::vector<std::string> kNone;
    const auto it = kByKey.find({k.ch, k.scan});
    return it == kByKey.end() ? kNone : it->second;
}

// Changes the case of ASCII letters by the low two bits of style: 0 leaves them, 1 makes capitals,
// 2 alternates starting with a capital, 3 makes small letters. "wait" becomes "WaIt" with 2.
// Digits and "+" stay, so a key name keeps its structure.
std::string styled(std::string s, unsigned style) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool upper = (style & 3) == 1 || ((style & 3) == 2 && i % 2 == 0);
        if ((style & 3) == 0) continue;
        if (s[i] >= 'a' && s[i] <= 'z' && upper) s[i] = static_cast<char>(s[i] - 32);
        else if (s[i] >= 'A' && s[i] <= 'Z' && !upper) s[i] = static_cast<char>(s[i] + 32);
    }
    return s;
}

// Compares item by item, times included. A file name is looked up through the script that owns the
// item, so the two scripts need not store their names alike.
bool sameScript(const hosts::KeyScript& a, const hosts::KeyScript& b) {
    if (a.items.size() != b.items.size()) return false;
    for (std::size_t i = 0; i < a.items.size(); ++i) {
        const auto &x = a.items[i], &y = b.items[i];
        const bool named = x.kind == Kind::shot || x.kind == Kind::record;
        if (x.kind != y.kind || x.time != y.time || !(x.key == y.key) || (named && a.file(x) != b.file(y))) return false;
    }
    return true;
}

// Two refusals are equal when their messages are, and since a message ends with its position, the
// line and column are compared too.
bool sameResult(const std::variant<hosts::KeyScript, hosts::ScriptError>& a,
                const std::variant<hosts::KeyScript, hosts::ScriptError>& b) {
    if (a.index() != b.index()) return false;
    if (a.index() == 0) return sameScript(std::get<0>(a), std::get<0>(b));
    return std::get<1>(a).message == std::get<1>(b).message;
}

std::string show(std::string_view text) { return "script \"" + fuzz::printable(std::string(text)) + "\""; }

// Holds the link's reader to the parser's result for the same text. A text the parser refuses must
// be refused with the same message; one it accepts is judged by its items.
void checkLink(const std::variant<hosts::KeyScript, hosts::ScriptError>& parsed, std::string_view text) {
    const auto link = hosts::web::parseLinkKeys(text);
    const auto* keys = std::get_if<std::vector<hosts::web::LinkKey>>(&link);
    if (const auto* error = std::get_if<hosts::ScriptError>(&parsed)) {
        // The null test comes first because std::get throws if the link was accepted.
        FUZZ_CHECK(keys == nullptr && std::get<hosts::ScriptError>(link).message == error->message,
                   show(text) + ": a link does not refuse it as the parser does");
        return;
    }
    const auto& items = std::get<hosts::KeyScript>(parsed).items;
    // A wait is not an item of its own: it shows only in the times of the items after it, so a
    // script of keys and waits passes here.
    const bool onlyKeys = std::all_of(items.begin(), items.end(), [](const hosts::ScriptItem& i) { return i.kind == Kind::key; });
    // The last item's time stands for the whole script because times do not go back. The test for
    // an empty list guards back().
    const bool fits = text.size() <= hosts::web::kLongestLinkScript && items.size() <= hosts::web::kMostLinkKeys &&
        (items.empty() || items.back().time <= hosts::web::kLongestLinkTime);
    FUZZ_CHECK((keys != nullptr) == (onlyKeys && fits), show(text) + ": a link takes it wrongly");
    if (keys == nullptr) {
        const std::string& m = std::get<hosts::ScriptError>(link).message;
        // The conditional binds weaker than && and ||, so the choice is between two whole tests. A
        // script that both holds something other than keys and breaks a bound must get the first
        // message.
        FUZZ_CHECK(!onlyKeys ? m.starts_with("a link types keys and waits, nothing else: {") && m.ends_with(" of the key script")
                             : m.starts_with("a link types ") || m.starts_with("the key script of a link"),
                   show(text) + ": a link refuses it with " + m);
        return;
    }
    // The sizes must agree before the loop indexes both lists with one counter.
    FUZZ_CHECK(keys->size() == items.size(), show(text) + ": a link has other keys");
    for (std::size_t i = 0; i < items.size(); ++i)
        FUZZ_CHECK((*keys)[i].key == items[i].key && (*keys)[i].time == items[i].time, show(text) + ": a link's key differs");
}

// Walks the items once, carrying what is open at that point. Runs before writeOut, which counts on
// the whole milliseconds, rising times and known key names established here.
void checkShape(const hosts::KeyScript& s, std::string_view text) {
    FUZZ_CHECK(s.items.size() <= text.size(), show(text) + " gave more items than it has characters");
    hosts::Micros last = 0;
    // These follow the script from item to item. Nothing tests them after the loop, so a recording
    // or table still open at the end is accepted.
    bool recording = false, paused = false, tabling = false;
    for (const auto& item : s.items) {
        // Only a key ends a pause: shots and recordings may stand between Pause and a step.
        if (item.kind == Kind::key) paused = false;
        FUZZ_CHECK(item.time >= last && item.time % 1000 == 0, show(text) + ": a time goes back or is not whole milliseconds");
        last = item.time;
        if (item.kind == Kind::shot || item.kind == Kind::record) {
            // Must come before the blank test below, since front() and back() need a name that is
            // not empty.
            FUZZ_CHECK(!s.file(item).empty(), show(text) + ": a shot or recording without a file name");
            // A "}" inside the name would close the braces early when writeOut puts the name back
            // into the script.
            FUZZ_CHECK(s.file(item).find('}') == std::string::npos, show(text) + ": a file name with \"}\"");
            FUZZ_CHECK(s.file(item).front() != ' ' && s.file(item).back() != ' ',
                       show(text) + ": a file name with blanks around it");
            if (item.kind == Kind::record) {
                FUZZ_CHECK(!recording, show(text) + ": a recording started while one is open");
                recording = true;
            }
        } else if (item.kind == Kind::endrecord) {
            FUZZ_CHECK(recording, show(text) + ": a recording ended that was not open");
            FUZZ_CHECK(item.file == 0 && item.key == hosts::Key{}, show(text) + ": {endrecord} carries something");
            recording = false;
        } else if (item.kind == Kind::pause) {
            FUZZ_CHECK(item.key == hosts::Key{}, show(text) + ": Pause carries a key");
            paused = true;
        } else if (item.kind == Kind::step) {
            FUZZ_CHECK(paused, show(text) + ": a step outside a pause");
            FUZZ_CHECK(item.key == hosts::Key{} && item.file == 0, show(text) + ": a step carries something");
        } else if (item.kind == Kind::data || item.kind == Kind::enddata) {
            // Opening needs tabling false and closing needs it true, so one inequality covers
            // both.
            FUZZ_CHECK(tabling != (item.kind == Kind::data), show(text) + ": tables opened twice or closed unopened");
            FUZZ_CHECK(item.kind == Kind::enddata || hosts::isTableFile(s.file(item)),
                       show(text) + ": a table file that is neither CSV nor a workbook");
            tabling = item.kind == Kind::data;
        } else if (item.key.ch >= 32 && item.key.ch != 127) {
            FUZZ_CHECK(item.key.scan == 0, show(text) + ": a character key with a scan code");
        } else {
            // What remains are control codes, 127 and keys without a character. Tab passes by its
            // code; the others need a name.
            FUZZ_CHECK(
                item.key.ch == 9 || !namesOf(item.key).empty(),
                show(text) + ": a key no PC keyboard has: " + std::to_string(item.key.ch) + "/" + std::to_string(item.key.scan));
        }
    }
}

// Turns the items back into script text, rebuilding waits from the gaps between times. Style is
// shifted differently for each command word, so their cases vary separately.
std::string writeOut(const hosts::KeyScript& s, unsigned style) {
    std::string out;
    hosts::Micros now = 0;
    auto moveTo = [&](hosts::Micros t) {
        while (t > now) {
            // A wait covers at most 1,000,000,000 ms: a gap of 2,500,000,000 ms gives two of those
            // and one of 500,000,000. The division by 1000 below loses nothing because times are
            // whole milliseconds.
            const hosts::Micros step = std::min<hosts::Micros>(t - now, 1'000'000'000LL * 1000);
            out += "{" + styled("wait", style) + " " + std::to_string(step / 1000) + "}";
            now += step;
        }
    };
    unsigned turn = style;
    for (const auto& item : s.items) {
        // Unsigned arithmetic wraps, so the sequence depends on style alone and a failing input
        // fails again. With style 0 the first turn is 12345: its upper half is 0, so a line break
        // comes first, and bit 3 is set, so it is a bare "\n".
        turn = turn * 1103515245u + 12345u;
        if ((turn >> 16) % 5 == 0) out += (turn & 8) ? "\n" : "\r\n";
        moveTo(item.time);
        if (item.kind == Kind::shot) {
            out += "{" + styled("shot", style >> 2) + " " + s.file(item) + "}";
        } else if (item.kind == Kind::record) {
            out += "{" + styled("record", style >> 6) + " " + s.file(item) + "}";
        } else if (item.kind == Kind::endrecord) {
            out += "{" + styled("endrecord", style >> 8) + "}";
        } else if (item.kind == Kind::pause) {
            out += "{" + styled("Pause", style >> 4) + "}";
        } else if (item.kind == Kind::step) {
            out += "{" + styled("step", style >> 5) + "}";
        } else if (item.kind == Kind::data) {
            out += "{" + styled("data", style >> 7) + " " + s.file(item) + "}";
        } else if (item.kind == Kind::enddata) {
            out += "{" + styled("enddata", style >> 9) + "}";
        } else if (item.key.ch == '{') {
            // A single "{" opens a command, so the typed character is doubled. This branch must
            // precede the next, which would write it once.
            out += "{{";
        } else if (item.key.ch > 32 && item.key.ch != 127 && item.key.scan == 0) {
            out += pc::cp437::toUtf8(std::string(1, static_cast<char>(item.key.ch)));
        } else if (item.key.scan == 0 && (item.key.ch == 32 || item.key.ch == 9) && (turn & 16)) {
            // A blank or Tab is written raw on some turns and by name on the others, so both
            // spellings get read back.
            out.push_back(static_cast<char>(item.key.ch));
        } else {
            // The remainder needs at least one name, so a blank or Tab that gets here must have
            // one in the table too.
            const auto& names = namesOf(item.key);
            out += "{" + styled(names[(turn >> 8) % names.size()], turn >> 12) + "}";
        }
    }
    return out;
}

}  // namespace

// The bytes are taken as the script itself, with no header. A refused text has its message
// examined and ends there; an accepted one is checked, written out twice and parsed again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = hosts::parseKeyScript(text);
    FUZZ_CHECK(sameResult(parsed, hosts::parseKeyScript(text)), show(text) + " parsed twice differs");
    checkLink(parsed, text);

    if (const auto* error = std::get_if<hosts::ScriptError>(&parsed)) {
        const std::string& m = error->message;
        constexpr std::string_view kAt = " at line ";
        // The last occurrence is taken, in case the message holds the same words earlier.
        const auto at = m.rfind(kAt);
        FUZZ_CHECK(at != std::string::npos && m.ends_with(" of the key script"),
                   show(text) + " refused without a position: " + m);
        std::size_t line = 0, column = 0;
        const char* end = m.data() + m.size();
        const auto r = std::from_chars(m.data() + at + kAt.size(), end, line);
        constexpr std::string_view kColumn = ", column ";
        const bool columnFollows = r.ec == std::errc{} && std::string_view(r.ptr, end).starts_with(kColumn);
        const auto c = columnFollows ? std::from_chars(r.ptr + kColumn.size(), end, column) : r;
        std::size_t lines = 1;
        for (char ch : text) lines += ch == '\n';
        // The column is bounded by the whole text's length, not its line's; the extra one allows a
        // position just past the end, such as column 1 of an empty text.
        FUZZ_CHECK(columnFollows && c.ec == std::errc{} && line >= 1 && line <= lines && column >= 1 && column <= size + 1,
                   show(text) + " refused at a position outside it: " + m);
        return 0;
    }

    const auto& script = std::get<hosts::KeyScript>(parsed);
    checkShape(script, text);
    // Mixes the first and last byte so that the input steers the spelling: the text "a" gives
    // 0x6161. An empty text has no bytes to read and takes 0.
    const unsigned style = size ? data[0] ^ (data[size - 1] << 8) : 0;
    // The complement turns case style 0 into 3 and 1 into 2, so a command word is tried in two
    // different styles.
    for (unsigned variant : {style, ~style}) {
        const std::string again = writeOut(script, variant);
        const auto reread = hosts::parseKeyScript(again);
        const auto* s = std::get_if<hosts::KeyScript>(&reread);
        FUZZ_CHECK(
            s != nullptr,
            show(text) + " written out as " + show(again) + " is refused: " + std::get<hosts::ScriptError>(reread).message);
        FUZZ_CHECK(sameScript(*s, script), show(text) + " written out as " + show(again) + " reads back differently");
    }
    return 0;
}
