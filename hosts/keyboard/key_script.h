// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key scripts of the headless host: what a person would type, and when.
//
//   text        each character is the key that types it (UTF-8, mapped to code page 437);
//               line breaks are ignored, so that a script file can be wrapped
//   {Enter} {Esc} {Backspace} {Tab} {Space} {F1}..{F10} {Home} {End} {PgUp} {PgDn} {Up}
//   {Down} {Left} {Right} {Insert} {Delete}
//               keys by name; those without a character give 0 and then their scan code
//   {Shift+KEY} {Ctrl+KEY} {Alt+KEY}
//               a key with a modifier held, as the PC's keyboard gave it ({Alt+B}, {Ctrl+A},
//               {Shift+Tab}, {Ctrl+F5}); only combinations that gave a code are taken
//   {Pause}     the program stands still from that point; the next key resumes it, and neither
//               reaches the program (program time does not pass meanwhile)
//   {step}      in a pause (after {Pause}, before the key that resumes): the program runs to the
//               next picture it shows (or to where it waits for a key) and stands still again
//   {wait MS}   script time moves on by MS milliseconds; later keys arrive then
//   {shot FILE} the picture on view is written to FILE: when program time passes that point, or
//               right before the first key written after it reaches the program; blanks around
//               FILE are not part of it
//   {record FILE} ... {endrecord}
//               what is on view from the one point to the other is recorded as an animated GIF
//               in FILE (hosts/files/recorder.h); one recording at a time, and one still open ends
//               with the run
//   {data FILE} ... {enddata}
//               the values the demonstrations compute from the one point to the other, as tables
//               in FILE (.csv or .xlsx; a second one in FILE-2, ...); one at a time, and one
//               still open ends with the run
//   {{          a literal "{"
// Names are not case-sensitive. Script time starts at 0. The table of keys is pc_keyboard.h.
// A script is at most kLongestScript bytes long, and its waits add up to at most kLongestScriptMs:
// a script of any length is read in memory in proportion to it (16 bytes an item, an item a byte
// at most).
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/host.h"

namespace hosts {

inline constexpr std::size_t kLongestScript = 16u << 20;            // 16 MiB
inline constexpr long long kLongestScriptMs = 1'000'000'000'000LL;  // some thirty years

// One item of a script, in the order written.
struct ScriptItem {
    enum class Kind : std::uint8_t { key, pause, step, shot, record, endrecord, data, enddata };
    Micros time = 0;
    Key key{};  // a key
    Kind kind = Kind::key;
    std::uint32_t file = 0;  // a shot, a recording: its file, in KeyScript::files
};

struct KeyScript {
    std::vector<ScriptItem> items;
    std::vector<std::string> files;  // the shots', recordings' and tables' files
    const std::string& file(const ScriptItem& item) const { return files[item.file]; }
};

struct ScriptError {
    std::string message;  // says what is wrong and where ("at line 2, column 7 of the key script")
};

std::variant<KeyScript, ScriptError> parseKeyScript(std::string_view text);

// Where a byte offset of a script lies, as the parser's messages tell it: " at line 2, column 7
// of the key script" (lines and columns in characters, from 1).
std::string scriptPlace(std::string_view text, std::size_t offset);

}  // namespace hosts
