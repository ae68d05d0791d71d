// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/keyboard/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "hosts/files/table.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "pc/cp437.h"

namespace hosts {

// Reads the text of a key script into a flat list of items, each stamped with the script time at
// which it is due. parseKeyScript makes one pass from left to right: plain characters and "{{"
// become keys, and a word in braces is a command or else goes to namedKey, which asks the table in
// pc_keyboard for the code. The waits add no item; they move the clock that stamps the items after
// them. The first problem ends the parse with a ScriptError, whose place scriptPlace works out by
// reading the text again from its start.
static_assert(sizeof(ScriptItem) <= 16, "a script is read in 16 bytes an item at most");

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The character goes through unsigned char because tolower is undefined for the negative
    // values that bytes from 0x80 up have where char is signed.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string at(std::string_view text, std::size_t offset) { return scriptPlace(text, offset); }

// A name in braces: a key, with at most one modifier before a "+". The message when it is none.
std::variant<Key, std::string> namedKey(std::string_view inner) {
    unsigned modifier = 0;
    std::string_view name = inner;
    // The split is at the first "+" and needs something after it: {Ctrl+A} gives "ctrl" and "A",
    // while {Ctrl+} stays whole and fails as an unknown name. A second modifier ends up in the
    // name, so {Shift+Ctrl+A} looks for a key "Ctrl+A" and is refused.
    if (const auto plus = inner.find('+'); plus != std::string_view::npos && plus + 1 < inner.size()) {
        const std::string m = lower(inner.substr(0, plus));
        modifier = m == "shift" ? pckeys::kShift : m == "ctrl" ? pckeys::kCtrl : m == "alt" ? pckeys::kAlt : 0u;
        if (modifier == 0) return "unknown key name {" + std::string(inner) + "}";
        name = inner.substr(plus + 1);
    }
    const std::string_view canonical = pckeys::canonicalName(name);
    const std::string shown = "{" + std::string(inner) + "}";
    // Tested before the unknown name below, since the table has neither key and the writer would
    // miss the hint about {shot FILE}. It holds with a modifier too, as in {Shift+F12}.
    if (lower(name) == "f11" || lower(name) == "f12")
        return shown + ": the PC's keyboard had no " + std::string(name) +
            " (F12 saves the picture in the window; a script writes it with {shot FILE})";
    if (canonical.empty()) return "unknown key name " + shown;
    if (modifier == 0 && pckeys::typesCharacter(canonical) && canonical != "Space")
        return shown + " is a character: write it as itself";
    // The table has no Shift code for digits and punctuation, so this must come before biosCode:
    // {Shift+2} then gets advice instead of "gave no code".
    if (modifier == pckeys::kShift && pckeys::typesCharacter(canonical))
        return shown + " is a character: write the character that Shift types";
    const auto key = pckeys::biosCode(canonical, modifier);
    if (!key) return shown + ": the PC's keyboard gave no code for it";
    return *key;
}

}  // namespace

// As an editor shows it: lines from 1, columns in characters from 1.
std::string scriptPlace(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\n') {
            ++line;
            column = 1;
        } else if ((b & 0xC0) != 0x80 && b != '\r') {
            ++column;
        }
    }
    return " at line " + std::to_string(line) + ", column " + std::to_string(column) + " of the key script";
}

std::variant<KeyScript, ScriptError> parseKeyScript(std::string_view text) {
    if (text.size() > kLongestScript)
        return ScriptError{"the key script may be " + std::to_string(kLongestScript) + " bytes long at most, and this one has " +
                           std::to_string(text.size())};
    KeyScript script;
    // An item a byte at most: reserved once, the items never move.
    script.items.reserve(text.size());
    // Script time in microseconds. It moves in {wait MS} and nowhere else, so it is a whole number
    // of milliseconds and never goes back: the items are in order of time as well as of writing.
    Micros now = 0;
    bool recording = false, tabling = false;
    bool paused = false;  // after a {Pause}, before the key that resumes
    std::size_t i = 0;
    // Appends an item at the current script time. A key ends the pause, which is what makes a
    // later {step} an error. An item without a file keeps index 0, which means nothing for it, so
    // its kind must be looked at before KeyScript::file is called.
    const auto add = [&](ScriptItem::Kind kind, Key key = {}, std::string_view file = {}) {
        if (kind == ScriptItem::Kind::key) paused = false;
        std::uint32_t index = 0;
        if (!file.empty()) {
            index = static_cast<std::uint32_t>(script.files.size());
            script.files.emplace_back(file);
        }
        script.items.push_back({now, key, kind, index});
    };
    // The name in {shot FILE} and {record FILE}, without the blanks around it.
    const auto fileName = [](std::string_view arg) {
        while (!arg.empty() && arg.front() == ' ') arg.remove_prefix(1);
        while (!arg.empty() && arg.back() == ' ') arg.remove_suffix(1);
        return arg;
    };
    while (i < text.size()) {
        const char c = text[i];
        // Must come before the search for "}": in "{{{Enter}" the first two braces are the literal
        // character, and the third opens the name.
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            add(ScriptItem::Kind::key, {'{', 0});
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) return ScriptError{"unclosed \"{\"" + at(text, i)};
            const std::string_view inner = text.substr(i + 1, close - i - 1);
            const std::size_t space = inner.find(' ');
            // Just the command word is lowered; the argument keeps its case, since it may be a
            // file name. Without a blank, space is npos and the whole inner text is the word.
            const std::string word = lower(inner.substr(0, space));
            const std::string_view arg = space == std::string_view::npos ? std::string_view{} : inner.substr(space + 1);
            if (word == "wait") {
                long long ms = -1;
                // from_chars reports an overflow in ec and stops at the first character that is no
                // digit, so "5x" fails because ptr is short of the end. It would take a minus,
                // hence the look at the first character.
                const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
                // Digits only: no sign, not even on a zero.
                if (arg.empty() || arg[0] < '0' || arg[0] > '9' || r.ec != std::errc{} || r.ptr != arg.data() + arg.size() ||
                    ms > 1'000'000'000)
                    return ScriptError{"{wait MS} needs a whole number of milliseconds from 0 to 1000000000" + at(text, i)};
                // Checked before the clock moves, so the sum stays within the limit, at most 10^15
                // microseconds.
                if (now / 1000 + ms > kLongestScriptMs)
                    return ScriptError{"the waits of the key script add up to more than " + std::to_string(kLongestScriptMs) +
                                       " ms" + at(text, i)};
                now += static_cast<Micros>(ms) * 1000;
            } else if (word == "pause" && space == std::string_view::npos) {
                add(ScriptItem::Kind::pause);
                paused = true;
            } else if (word == "step" && space == std::string_view::npos) {
                if (!paused)
                    return ScriptError{
                        "{step} goes on to the next picture in a pause: put it after {Pause}, before the key "
                        "that resumes" +
                        at(text, i)};
                add(ScriptItem::Kind::step);
            } else if (word == "printscreen" && space == std::string_view::npos) {
                return ScriptError{"{" + std::string(inner) +
                                   "} saves the picture in the window; a script writes it with {shot FILE}" + at(text, i)};
            } else if (word == "shot") {
                if (fileName(arg).empty()) return ScriptError{"{shot FILE} needs a file name" + at(text, i)};
                add(ScriptItem::Kind::shot, {}, fileName(arg));
            } else if (word == "record") {
                if (fileName(arg).empty()) return ScriptError{"{record FILE} needs a file name" + at(text, i)};
                if (recording)
                    return ScriptError{"{record FILE} while a recording is open: end it with {endrecord} first" + at(text, i)};
                recording = true;
                add(ScriptItem::Kind::record, {}, fileName(arg));
            } else if (word == "data") {
                const std::string_view file = fileName(arg);
                if (file.empty()) return ScriptError{"{data FILE} needs a file name" + at(text, i)};
                if (!isTableFile(std::string(file)))
                    return ScriptError{"{data FILE} needs a file ending in .csv or .xlsx" + at(text, i)};
                if (tabling) return ScriptError{"{data FILE} while a table is open: end it with {enddata} first" + at(text, i)};
                tabling = true;
                add(ScriptItem::Kind::data, {}, file);
            } else if (word == "enddata" && space == std::string_view::npos) {
                if (!tabling) return ScriptError{"{enddata} with no table open: start one with {data FILE}" + at(text, i)};
                tabling = false;
                add(ScriptItem::Kind::enddata);
            } else if (word == "endrecord" && space == std::string_view::npos) {
                if (!recording)
                    return ScriptError{"{endrecord} with no recording open: start one with {record FILE}" + at(text, i)};
                recording = false;
                add(ScriptItem::Kind::endrecord);
            } else {
                // No key name holds a blank. Commands that take no argument land here as well when
                // they have one, so {Pause 5} is an unknown key name.
                if (space != std::string_view::npos)
                    return ScriptError{"unknown key name {" + std::string(inner) + "}" + at(text, i)};
                const auto key = namedKey(inner);
                if (const auto* why = std::get_if<std::string>(&key)) return ScriptError{*why + at(text, i)};
                add(ScriptItem::Kind::key, std::get<Key>(key));
            }
            i = close + 1;
            continue;
        }
        if (c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        const auto u = pc::cp437::nextUtf8(rest);
        if (!u) return ScriptError{"the key script is not valid UTF-8" + at(text, i)};
        const auto b = pc::cp437::fromUnicode(*u);
        if (!b || (*b < 32 && *b != 9) || *b == 127) return ScriptError{"no PC key types the character" + at(text, i)};
        add(ScriptItem::Kind::key, {*b, 0});
        // nextUtf8 has shortened rest by the character it read, so the difference is where the
        // next one starts: two bytes on after an "é".
        i = text.size() - rest.size();
    }
    return script;
}

}  // namespace hosts
