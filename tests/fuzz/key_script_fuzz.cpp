// The key scripts of the headless host: hosts::parseKeyScript.
//
// Invariants: parsing is deterministic; a refused script names a character position within the
// text; an accepted script holds only keys a PC keyboard has (printable code page 437
// characters and Tab with no scan code, Enter, Esc and Backspace, the keys without a character
// by their scan codes, Pause), at whole milliseconds of script time that never go back; shots
// have a file name; and writing the script out again (names in any case, line breaks between
// keys, waits split as needed) reads back to the same keys and shots.
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "fuzz_support.h"
#include "hosts/headless/key_script.h"
#include "pc/cp437.h"

namespace {

struct Name {
    const char* text;
    std::uint8_t ch, scan;
};
constexpr Name kNames[] = {
    {"Enter", 13, 0}, {"Esc", 27, 0},   {"Backspace", 8, 0}, {"Tab", 9, 0},     {"F1", 0, 59},     {"F2", 0, 60},
    {"F3", 0, 61},    {"F4", 0, 62},    {"F5", 0, 63},       {"F6", 0, 64},     {"F7", 0, 65},     {"F8", 0, 66},
    {"F9", 0, 67},    {"F10", 0, 68},   {"F11", 0, 133},     {"Home", 0, 71},   {"Up", 0, 72},     {"PgUp", 0, 73},
    {"Left", 0, 75},  {"Right", 0, 77}, {"End", 0, 79},      {"Down", 0, 80},   {"PgDn", 0, 81},   {"Insert", 0, 82},
    {"Delete", 0, 83},
};

const Name* nameOf(hosts::Key k) {
    for (const auto& n : kNames)
        if (n.ch == k.ch && n.scan == k.scan) return &n;
    return nullptr;
}

std::string styled(std::string s, unsigned style) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const bool upper = (style & 3) == 1 || ((style & 3) == 2 && i % 2 == 0);
        if ((style & 3) == 0) continue;
        if (s[i] >= 'a' && s[i] <= 'z' && upper) s[i] = static_cast<char>(s[i] - 32);
        else if (s[i] >= 'A' && s[i] <= 'Z' && !upper) s[i] = static_cast<char>(s[i] + 32);
    }
    return s;
}

bool sameScript(const hosts::KeyScript& a, const hosts::KeyScript& b) {
    if (a.keys.size() != b.keys.size() || a.shots.size() != b.shots.size()) return false;
    for (std::size_t i = 0; i < a.keys.size(); ++i)
        if (a.keys[i].time != b.keys[i].time || !(a.keys[i].key == b.keys[i].key) || a.keys[i].pause != b.keys[i].pause) return false;
    for (std::size_t i = 0; i < a.shots.size(); ++i)
        if (a.shots[i].time != b.shots[i].time || a.shots[i].file != b.shots[i].file) return false;
    return true;
}

bool sameResult(const std::variant<hosts::KeyScript, hosts::ScriptError>& a, const std::variant<hosts::KeyScript, hosts::ScriptError>& b) {
    if (a.index() != b.index()) return false;
    if (a.index() == 0) return sameScript(std::get<0>(a), std::get<0>(b));
    return std::get<1>(a).message == std::get<1>(b).message;
}

std::string show(std::string_view text) { return "script \"" + fuzz::printable(std::string(text)) + "\""; }

void checkShape(const hosts::KeyScript& s, std::string_view text) {
    FUZZ_CHECK(s.keys.size() <= text.size(), show(text) + " gave more keys than it has characters");
    hosts::Micros last = 0;
    for (const auto& k : s.keys) {
        FUZZ_CHECK(k.time >= last && k.time % 1000 == 0, show(text) + ": a key time goes back or is not whole milliseconds");
        last = k.time;
        if (k.pause) {
            FUZZ_CHECK(k.key == hosts::Key{}, show(text) + ": Pause carries a key");
        } else if (k.key.ch >= 32 && k.key.ch != 127) {
            FUZZ_CHECK(k.key.scan == 0, show(text) + ": a character key with a scan code");
        } else {
            FUZZ_CHECK(nameOf(k.key) != nullptr, show(text) + ": a key no PC keyboard has: " + std::to_string(k.key.ch) + "/" +
                                                     std::to_string(k.key.scan));
        }
    }
    last = 0;
    for (const auto& shot : s.shots) {
        FUZZ_CHECK(shot.time >= last && shot.time % 1000 == 0, show(text) + ": a shot time goes back or is not whole milliseconds");
        last = shot.time;
        FUZZ_CHECK(!shot.file.empty(), show(text) + ": a shot without a file name");
        FUZZ_CHECK(shot.file.find('}') == std::string::npos, show(text) + ": a shot file name with \"}\"");
    }
}

std::string writeOut(const hosts::KeyScript& s, unsigned style) {
    std::string out;
    hosts::Micros now = 0;
    auto moveTo = [&](hosts::Micros t) {
        while (t > now) {
            const hosts::Micros step = std::min<hosts::Micros>(t - now, 1'000'000'000LL * 1000);
            out += "{" + styled("wait", style) + " " + std::to_string(step / 1000) + "}";
            now += step;
        }
    };
    std::size_t k = 0, sh = 0;
    unsigned turn = style;
    while (k < s.keys.size() || sh < s.shots.size()) {
        const bool shotFirst = sh < s.shots.size() &&
                               (k == s.keys.size() || s.shots[sh].time < s.keys[k].time ||
                                (s.shots[sh].time == s.keys[k].time && (turn & 4)));
        turn = turn * 1103515245u + 12345u;
        if ((turn >> 16) % 5 == 0) out += (turn & 8) ? "\n" : "\r\n";
        if (shotFirst) {
            moveTo(s.shots[sh].time);
            out += "{" + styled("shot", style >> 2) + " " + s.shots[sh].file + "}";
            ++sh;
            continue;
        }
        const hosts::ScriptKey& key = s.keys[k++];
        moveTo(key.time);
        if (key.pause) {
            out += "{" + styled("Pause", style >> 4) + "}";
        } else if (key.key.ch == '{') {
            out += "{{";
        } else if (key.key.ch > 32 && key.key.ch != 127) {
            out += pc::cp437::toUtf8(std::string(1, static_cast<char>(key.key.ch)));
        } else if (key.key.ch == 32 || (key.key.ch == 9 && (turn & 16))) {
            out.push_back(static_cast<char>(key.key.ch));
        } else {
            out += "{" + styled(nameOf(key.key)->text, turn >> 8) + "}";
        }
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto parsed = hosts::parseKeyScript(text);
    FUZZ_CHECK(sameResult(parsed, hosts::parseKeyScript(text)), show(text) + " parsed twice differs");

    if (const auto* error = std::get_if<hosts::ScriptError>(&parsed)) {
        const std::string& m = error->message;
        constexpr std::string_view kAt = " at character ";
        const auto at = m.rfind(kAt);
        FUZZ_CHECK(at != std::string::npos && m.ends_with(" of the key script"), show(text) + " refused without a position: " + m);
        std::size_t position = 0;
        const char* first = m.data() + at + kAt.size();
        const auto r = std::from_chars(first, m.data() + m.size(), position);
        FUZZ_CHECK(r.ec == std::errc{} && position >= 1 && position <= size,
                   show(text) + " refused at a position outside it: " + m);
        return 0;
    }

    const auto& script = std::get<hosts::KeyScript>(parsed);
    checkShape(script, text);
    const unsigned style = size ? data[0] ^ (data[size - 1] << 8) : 0;
    for (unsigned variant : {style, ~style}) {
        const std::string again = writeOut(script, variant);
        const auto reread = hosts::parseKeyScript(again);
        const auto* s = std::get_if<hosts::KeyScript>(&reread);
        FUZZ_CHECK(s != nullptr, show(text) + " written out as " + show(again) + " is refused: " +
                                     std::get<hosts::ScriptError>(reread).message);
        FUZZ_CHECK(sameScript(*s, script), show(text) + " written out as " + show(again) + " reads back differently");
    }
    return 0;
}
