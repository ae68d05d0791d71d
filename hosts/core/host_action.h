// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a key press means to the host around the program: one list for the window, the browser
// (whose page gets these names from the program, not their numbers) and the key scripts.
#include <cstdint>

#include "pc/host.h"

namespace hosts {

enum class HostAction : std::uint8_t {
    none,        // neither the PC's nor the host's: the toolkit keeps its own meaning for it
    deliver,     // a key of the PC's keyboard: the program's
    fullScreen,  // Alt+Enter
    pause,       // Pause: the program stands still
    screenshot,  // Print Screen, F12: the picture on view saved
    record,      // Shift+F12: a recording of what is on view starts or stops
    workbook,    // Ctrl+F12: the table of the demonstration on view saved as a workbook
    csv,         // Ctrl+Shift+F12: the same table as CSV
    mute,        // Alt+F12: the speaker silenced, or heard again
    step,        // the step key in a pause: on to the next picture (running, the key is the PC's)
};

// A key as a host's key table reads it: what it is for, and for `deliver` the key the PC's
// keyboard would have reported.
struct KeyMeaning {
    HostAction action = HostAction::none;
    Key key{};
    friend bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

constexpr KeyMeaning delivering(Key key) { return {HostAction::deliver, key}; }

// The step key: the right arrow, "next", as in a presentation. Running, it is the PC's arrow;
// in a pause it counts as HostAction::step, in the window, the browser and key scripts alike.
constexpr Key kStepKey{0, 77};
constexpr bool isStepKey(const KeyMeaning& m) { return m.action == HostAction::deliver && m.key == kStepKey; }

// What became of a key in a live host, for the page (which gets these names from the program,
// not their numbers) and for what the toolkit still has to do with it.
enum class KeyOutcome : int {
    ignored,     // neither the program's nor the host's: the toolkit keeps its own meaning for it
    delivered,   // in the keyboard buffer
    dropped,     // the program's, but not taken (the buffer was full, or a link is typing)
    fullScreen,  // Alt+Enter: full screen on or off
    pause,       // a pause began or ended, or a key went to one
    done,        // the host did what the key asks (a screenshot, a recording, a table saved)
};

}  // namespace hosts
