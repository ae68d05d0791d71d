// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/link_keys.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "hosts/keyboard/pc_keyboard.h"
#include "pc/cp437.h"

namespace hosts::web {

namespace {

// tolower is only defined for the values of unsigned char, so the lambda takes one; a plain char
// above 0x7F could reach it negative.
std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The first {shot …}, {Pause}, {record …}, {endrecord}, {data …} or {enddata} of a script the parser has taken,
// with where it starts.
std::pair<std::size_t, std::string_view> firstNonKey(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        // "{{" is a typed brace, not the start of an item. Both characters are passed over, so the
        // second is not read as opening one.
        if (i + 1 < text.size() && text[i + 1] == '{') {
            ++i;
            continue;
        }
        const std::size_t close = text.find('}', i);
        if (close == std::string_view::npos) break;
        const std::string_view whole = text.substr(i, close - i + 1);
        // The word ends at the first blank or, without one, at the closing brace: "{shot a.png}"
        // has its blank at 5 and gives 4 letters, "shot"; "{Pause}" has none, so size - 1 = 6
        // gives 5, "pause".
        const std::string word = lower(whole.substr(1, std::min(whole.find(' '), whole.size() - 1) - 1));
        if (word == "shot" || word == "pause" || word == "step" || word == "record" || word == "endrecord" || word == "data" ||
            word == "enddata")
            return {i, whole};
        i = close;
    }
    return {text.size(), {}};
}

// Every key of the table by the name a script gives it, names without a modifier first
// ("{Enter}" rather than "{Ctrl+M}", both 13).
const std::vector<std::pair<Key, std::string>>& namedKeys() {
    // Built at the first call and kept. Each name goes through the script parser itself, so a key
    // is written by a name that reads back as the same key.
    static const std::vector<std::pair<Key, std::string>> table = [] {
        std::vector<std::pair<Key, std::string>> plain, combined;
        for (const std::string& name : pckeys::scriptNames()) {
            const auto parsed = parseKeyScript("{" + name + "}");
            const auto* script = std::get_if<KeyScript>(&parsed);
            if (script == nullptr || script->items.size() != 1) continue;
            auto& to = name.find('+') == std::string::npos ? plain : combined;
            to.emplace_back(script->items[0].key, "{" + name + "}");
        }
        // scriptTextOf takes the first match, so this order is what makes the plain name win.
        plain.insert(plain.end(), combined.begin(), combined.end());
        return plain;
    }();
    return table;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A part of an address with its %XY codes made bytes, as the browser's decodeURIComponent does
// it: nothing when a code is broken or the bytes are not UTF-8.
std::optional<std::string> percentDecoded(std::string_view part) {
    std::string out;
    out.reserve(part.size());
    for (std::size_t i = 0; i < part.size(); ++i) {
        if (part[i] != '%') {
            out += part[i];
            continue;
        }
        // Two digits must follow: "%4" at the end has size 2, and 0 + 2 >= 2 refuses it before
        // part[i + 2] is read.
        if (i + 2 >= part.size()) return std::nullopt;
        const int hi = hexDigit(part[i + 1]), lo = hexDigit(part[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "%7B" gives 7 * 16 + 11 = 123, the "{".
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // Checked only once all codes are bytes, since one character may be spread over several codes,
    // as in "%C3%A9". The walk uses up the view; the text itself is returned unchanged.
    std::string_view rest = out;
    while (!rest.empty())
        if (!pc::cp437::nextUtf8(rest)) return std::nullopt;
    return out;
}

}  // namespace

std::variant<std::vector<LinkKey>, ScriptError> parseLinkKeys(std::string_view text) {
    // Measured before parsing, so an overlong script costs no parser work.
    if (text.size() > kLongestLinkScript)
        return ScriptError{"the key script of a link may be " + std::to_string(kLongestLinkScript) +
                           " bytes long at most, and this one has " + std::to_string(text.size())};
    auto parsed = parseKeyScript(text);
    if (auto* e = std::get_if<ScriptError>(&parsed)) return std::move(*e);
    const auto& items = std::get<KeyScript>(parsed).items;
    // The items tell that something other than a key is there; the text is searched again only
    // then, to quote it and give its place.
    if (std::any_of(items.begin(), items.end(), [](const ScriptItem& i) { return i.kind != ScriptItem::Kind::key; })) {
        const auto [at, whole] = firstNonKey(text);
        return ScriptError{"a link types keys and waits, nothing else: " + std::string(whole) + " is not taken" +
                           scriptPlace(text, at)};
    }
    if (items.size() > kMostLinkKeys)
        return ScriptError{"a link types " + std::to_string(kMostLinkKeys) + " keys at most, and this script has " +
                           std::to_string(items.size())};
    // The last key stands for all of them, as the items come in order of time. Times are in µs,
    // the message in ms: 600,000,000 / 1000 = 600,000.
    if (!items.empty() && items.back().time > kLongestLinkTime)
        return ScriptError{"a link types its keys within " + std::to_string(kLongestLinkTime / 1000) +
                           " ms, and this script's last comes at " + std::to_string(items.back().time / 1000) + " ms"};
    std::vector<LinkKey> keys;
    keys.reserve(items.size());
    for (const ScriptItem& i : items) keys.push_back({i.key, i.time});
    return keys;
}

std::variant<LinkQuery, ScriptError> parseLinkQuery(std::string_view search) {
    if (search.starts_with('?')) search.remove_prefix(1);
    // Counted while still percent-encoded, which is why the bound is three times that of a script,
    // plus 1000.
    if (search.size() > kLongestLinkQuery)
        return ScriptError{"the address of a link may ask " + std::to_string(kLongestLinkQuery) +
                           " bytes at most after its \"?\", and this one asks " + std::to_string(search.size())};
    LinkQuery query;
    while (!search.empty()) {
        const std::size_t amp = search.find('&');
        const std::string_view part = search.substr(0, amp);
        // Without another "&" the rest becomes empty and ends the loop; substr(0, npos) has
        // already taken the whole last part.
        search = amp == std::string_view::npos ? std::string_view{} : search.substr(amp + 1);
        if (part.empty()) continue;
        const std::size_t eq = part.find('=');
        const auto name = percentDecoded(part.substr(0, eq));
        if (!name || (*name != "keys" && *name != "speed" && *name != "palette"))
            return ScriptError{"the address of the link asks for \"" + (name ? *name : std::string(part.substr(0, eq))) +
                               "\", which the program does not take: only keys, speed and palette"};
        const bool keys = *name == "keys";
        const std::string what = keys ? "the keys of the link" : "the " + *name + " of the link";
        // Only the first "=" divides, so "keys=a=b" has the value "a=b". A name without "=" has an
        // empty value, which is kept.
        const auto value = percentDecoded(eq == std::string_view::npos ? std::string_view{} : part.substr(eq + 1));
        if (!value)
            return ScriptError{what + (keys ? " are" : " is") + " not a valid address: \"%\" must start the code of a character"};
        // Line breaks and Tabs are what a script may hold; no other character below the blank.
        for (const char c : *value) {
            // As unsigned, the bytes of UTF-8 characters are 0x80 or more; as a signed char they
            // would be negative and pass for control characters.
            const auto b = static_cast<unsigned char>(c);
            if ((b < 0x20 && b != '\n' && b != '\r' && b != '\t') || b == 0x7F)
                return ScriptError{what + " hold a control character (code " + std::to_string(b) + ")"};
        }
        (keys ? query.keys : *name == "speed" ? query.speeds : query.palettes).push_back(*value);
    }
    // Scripts are only decoded here; their grammar and limits are parseLinkKeys' concern.
    return query;
}

std::string scriptTextOf(Key key) {
    // This must come before the test for plain characters, which would write a single "{" and so
    // open an item.
    if (key.ch == '{') return "{{";
    if (key.ch == ' ') return "{Space}";
    if (key.ch > ' ' && key.ch != 127) return pc::cp437::toUtf8(std::string(1, static_cast<char>(key.ch)));
    for (const auto& [k, name] : namedKeys())
        if (k == key) return name;
    return {};
}

void KeyRecorder::foundNone(Micros ownTime) {
    // Later looks leave the first in place until add clears it, so the earliest one is compared
    // with the key's time.
    if (!looked_) looked_ = ownTime;
}

bool KeyRecorder::add(Key key, Micros ownTime) {
    const std::string text = scriptTextOf(key);
    // True keeps the recording going: WebHost::offer drops its recorder on false.
    if (text.empty()) return true;  // nothing a script could write: no key of the PC gave it
    const Micros ms = std::max<Micros>(ownTime, 0) / 1000;
    // Rounded down, the key is there when the program looks for it. Within a link's ten
    // minutes one wait is always enough.
    std::string wait;
    // With waits written up to 1200 ms, a look at 1,300,000 µs and a key at 1,850,700 µs, ms is
    // 1850 and the script gets "{wait 650}".
    if (looked_ && *looked_ < ownTime && ms > writtenMs_) wait = "{wait " + std::to_string(ms - writtenMs_) + "}";
    // Every limit is tested before anything changes, so a refused key leaves the script complete
    // as it was.
    if (keys_ >= kMostLinkKeys || script_.size() + wait.size() + text.size() > kLongestLinkScript ||
        (!wait.empty() && ms * 1000 > kLongestLinkTime))
        return false;
    script_ += wait;
    script_ += text;
    // Moves only with a written wait. If a key at 1900 ms goes in without one after 1850, a later
    // wait for a key at 2600 is 750, counted from 1850.
    if (!wait.empty()) writtenMs_ = ms;
    looked_.reset();
    ++keys_;
    return true;
}

}  // namespace hosts::web
