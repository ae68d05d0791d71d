#include "hosts/web/web_keys.h"

#include <array>

#include "pc/cp437.h"

namespace hosts::web {

namespace {

struct Named {
    std::string_view name;
    Key key;
};

// Keys that carry no character give 0 and the PC's scan code. The old short names ("Up",
// "Esc", "Del") are what some browsers still send.
constexpr std::array kNamedKeys = {
    Named{"Enter", {13, 0}},     Named{"Backspace", {8, 0}},  Named{"Escape", {27, 0}},
    Named{"Esc", {27, 0}},       Named{"Tab", {9, 0}},        Named{"F1", {0, 59}},
    Named{"F2", {0, 60}},        Named{"F3", {0, 61}},        Named{"F4", {0, 62}},
    Named{"F5", {0, 63}},        Named{"F6", {0, 64}},        Named{"F7", {0, 65}},
    Named{"F8", {0, 66}},        Named{"F9", {0, 67}},        Named{"F10", {0, 68}},
    Named{"F11", {0, 133}},      Named{"Home", {0, 71}},
    Named{"ArrowUp", {0, 72}},   Named{"Up", {0, 72}},        Named{"PageUp", {0, 73}},
    Named{"ArrowLeft", {0, 75}}, Named{"Left", {0, 75}},      Named{"ArrowRight", {0, 77}},
    Named{"Right", {0, 77}},     Named{"End", {0, 79}},       Named{"ArrowDown", {0, 80}},
    Named{"Down", {0, 80}},      Named{"PageDown", {0, 81}},  Named{"Insert", {0, 82}},
    Named{"Delete", {0, 83}},    Named{"Del", {0, 83}},
};

}  // namespace

KeyResult mapKey(std::string_view key, unsigned modifiers) {
    const bool alt = (modifiers & kAlt) != 0;
    const bool ctrl = (modifiers & kCtrl) != 0;
    const bool meta = (modifiers & kMeta) != 0;
    if (key == "Enter" && alt) return {KeyAction::toggleFullScreen, {}};
    if (key == "Pause") return {KeyAction::pause, {}};
    if (key == "PrintScreen" || key == "F12") return {KeyAction::screenshot, {}};
    // A named key with Ctrl or Meta is a browser shortcut (Ctrl+Tab, Meta+Left): the browser's.
    for (const auto& k : kNamedKeys)
        if (k.name == key) {
            if (ctrl || meta) return {};
            return {KeyAction::deliver, k.key};
        }

    // One character, and nothing after it: names ("Shift", "Dead", "Unidentified") are longer.
    std::string_view rest = key;
    const auto c = pc::cp437::nextUtf8(rest);
    if (!c || !rest.empty()) return {};
    if (*c < 0x20 || *c == 0x7F) return {};
    if (meta || (ctrl && !alt)) return {};
    if (const auto b = pc::cp437::fromUnicode(*c)) return {KeyAction::deliver, Key{*b, 0}};
    return {};
}

}  // namespace hosts::web
