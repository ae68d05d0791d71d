/*
 * Turns the text of a key script into two lists, keys and shots, each entry stamped with its time
 * in microseconds. One pass reads plain characters as keys and braces as commands; only {wait MS}
 * moves the clock, so everything between two waits shares one time. The first mistake ends the
 * parse with a message that gives its position, and nothing of the script is returned.
 */
#include "hosts/headless/key_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "pc/cp437.h"

namespace hosts {

namespace {

struct NamedKey {
    const char* name;
    Key key;
};

// Keys with a character code carry it first; the others have 0 there and are told apart by the
// second number. Names must be lower case, as the word is lowered before the comparison.
constexpr NamedKey kNamedKeys[] = {
    {"enter", {13, 0}},    {"esc", {27, 0}},       {"backspace", {8, 0}},  {"tab", {9, 0}},
    {"f1", {0, 59}},       {"f2", {0, 60}},        {"f3", {0, 61}},        {"f4", {0, 62}},
    {"f5", {0, 63}},       {"f6", {0, 64}},        {"f7", {0, 65}},        {"f8", {0, 66}},
    {"f9", {0, 67}},       {"f10", {0, 68}},       {"f11", {0, 133}},
    {"home", {0, 71}},     {"up", {0, 72}},        {"pgup", {0, 73}},      {"left", {0, 75}},
    {"right", {0, 77}},    {"end", {0, 79}},       {"down", {0, 80}},      {"pgdn", {0, 81}},
    {"insert", {0, 82}},   {"delete", {0, 83}},
};

std::string lower(std::string_view s) {
    std::string out(s);
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string at(std::size_t offset) { return " at character " + std::to_string(offset + 1) + " of the key script"; }

}  // namespace

std::variant<KeyScript, ScriptError> parseKeyScript(std::string_view text) {
    KeyScript script;
    Micros now = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Tested before the commands, so that a doubled brace types a single one.
        if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
            script.keys.push_back({now, {'{', 0}});
            i += 2;
            continue;
        }
        if (c == '{') {
            const std::size_t close = text.find('}', i);
            if (close == std::string_view::npos) return ScriptError{"unclosed \"{\"" + at(i)};
            const std::string_view inner = text.substr(i + 1, close - i - 1);
            const std::size_t space = inner.find(' ');
            const std::string word = lower(inner.substr(0, space));
            // Only the first space splits: {Shot My pic.png} gives the word "shot" and the
            // argument "My pic.png", its case kept.
            const std::string_view arg = space == std::string_view::npos ? std::string_view{} : inner.substr(space + 1);
            if (word == "wait") {
                long long ms = -1;
                const auto r = std::from_chars(arg.data(), arg.data() + arg.size(), ms);
                // The number must fill the whole argument, so "5x" is refused. {wait 250} adds
                // 250000 to the clock.
                if (arg.empty() || r.ec != std::errc{} || r.ptr != arg.data() + arg.size() || ms < 0 || ms > 1'000'000'000)
                    return ScriptError{"{wait MS} needs a whole number of milliseconds from 0 to 1000000000" + at(i)};
                now += static_cast<Micros>(ms) * 1000;
            } else if (word == "pause" && space == std::string_view::npos) {
                script.keys.push_back({now, {}, true});
            } else if ((word == "f12" || word == "printscreen") && space == std::string_view::npos) {
                return ScriptError{"{" + std::string(inner) + "} saves the picture in the window; a script writes it with {shot FILE}" + at(i)};
            } else if (word == "shot") {
                if (arg.empty()) return ScriptError{"{shot FILE} needs a file name" + at(i)};
                script.shots.push_back({now, std::string(arg)});
            } else {
                const NamedKey* found = nullptr;
                for (const auto& k : kNamedKeys)
                    if (space == std::string_view::npos && word == k.name) found = &k;
                if (!found) return ScriptError{"unknown key name {" + std::string(inner) + "}" + at(i)};
                script.keys.push_back({now, found->key});
            }
            i = close + 1;
            continue;
        }
        // Line breaks only lay out the script; Enter is typed with {enter}.
        if (c == '\n' || c == '\r') {
            ++i;
            continue;
        }
        std::string_view rest = text.substr(i);
        const auto u = pc::cp437::nextUtf8(rest);
        if (!u) return ScriptError{"the key script is not valid UTF-8" + at(i)};
        const auto b = pc::cp437::fromUnicode(*u);
        // Control characters other than tab are refused, as is 127.
        if (!b || (*b < 32 && *b != 9) || *b == 127)
            return ScriptError{"no PC key types the character" + at(i)};
        script.keys.push_back({now, {*b, 0}});
        // nextUtf8 has shortened rest by the bytes it read: at 4 in a text of 10, a two-byte
        // character leaves 4, so i becomes 6.
        i = text.size() - rest.size();
    }
    return script;
}

}  // namespace hosts
