#pragma once
// Key scripts of the headless host: what a person would type, and when.
//
//   text       each character is the key that types it (UTF-8, mapped to code page 437);
//              line breaks are ignored, so that a script file can be wrapped
//   {Enter} {Esc} {Backspace} {Tab}            keys with a control character
//   {F1}..{F11} {Home} {End} {PgUp} {PgDn} {Up} {Down} {Left} {Right} {Insert} {Delete}
//              keys without a character: 0 and then their scan code
//   {Pause}    the program stands still from that point; the next key resumes it, and neither
//              reaches the program (program time does not pass meanwhile)
//   {wait MS}  script time moves on by MS milliseconds; later keys arrive then
//   {shot FILE} the picture on view is written to FILE when program time passes that point
//   {{         a literal "{"
// Names are not case-sensitive. Script time starts at 0.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "pc/host.h"

namespace hosts {

struct ScriptKey {
    Micros time = 0;
    Key key;
    bool pause = false;  // the Pause key, which the host keeps for itself
};
struct ScriptShot {
    Micros time = 0;
    std::string file;
};
struct KeyScript {
    std::vector<ScriptKey> keys;
    std::vector<ScriptShot> shots;
};

struct ScriptError {
    std::string message;  // says what is wrong and where
};

std::variant<KeyScript, ScriptError> parseKeyScript(std::string_view text);

}  // namespace hosts
