// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Pause key, as the old PC's: the program stands still, and the next key only resumes it.
// Around it, for a class: the host's own keys act in the pause and keep it (a picture, a
// recording, a table, full screen), and the step key (→) lets the program run to the next
// picture it shows and stand still again. One pure rule for every host (the window, the
// browser, the key scripts), tested by its table.
#include <cstdint>

#include "hosts/core/host_action.h"

namespace hosts {

enum class PauseState : std::uint8_t {
    running,
    paused,
    stepping,  // running until the next picture the program shows, then paused again
};

// What a key does, given the pause.
enum class PauseEffect : std::uint8_t {
    none,     // what it always does: the pause has nothing to do with it
    begin,    // the program stands still from now on; the key does nothing else
    end,      // the program goes on; the key that ended the pause does nothing else
    swallow,  // nothing at all (a Pause while paused, a step while stepping)
    keep,     // what the host's key always does, and the pause stays
    step,     // the program goes on to its next picture; the key does nothing else
};

struct PauseStep {
    PauseState state = PauseState::running;
    PauseEffect effect = PauseEffect::none;
    friend bool operator==(const PauseStep&, const PauseStep&) = default;
};

// The pause after a key of this meaning, and what the key does. A key that is neither the PC's
// nor the host's (HostAction::none) leaves a pause as it is: the toolkit keeps it. `step` is
// what the step key counts as in a pause (running, it is the PC's key: see isStepKey).
constexpr PauseStep nextPauseState(PauseState state, HostAction action) {
    if (state == PauseState::running)
        return action == HostAction::pause ? PauseStep{PauseState::paused, PauseEffect::begin}
                                           : PauseStep{PauseState::running, PauseEffect::none};
    switch (action) {
    case HostAction::none: return {state, PauseEffect::none};
    case HostAction::pause:
        return state == PauseState::paused ? PauseStep{state, PauseEffect::swallow}
                                           : PauseStep{PauseState::paused, PauseEffect::begin};
    case HostAction::step:
        return state == PauseState::paused ? PauseStep{PauseState::stepping, PauseEffect::step}
                                           : PauseStep{state, PauseEffect::swallow};
    case HostAction::fullScreen:
    case HostAction::screenshot:
    case HostAction::record:
    case HostAction::workbook:
    case HostAction::csv:
    case HostAction::mute: return {state, PauseEffect::keep};
    case HostAction::deliver: break;
    }
    return {PauseState::running, PauseEffect::end};
}

// The pause once the program has shown a new picture: a step ends there.
constexpr PauseState afterPicture(PauseState state) { return state == PauseState::stepping ? PauseState::paused : state; }

}  // namespace hosts
