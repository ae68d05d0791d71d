// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Pause key, as the old PC's: the program stands still, and the next key only resumes it.
// One pure rule for every host (the window, the browser, the key scripts), tested by its table.
#include <cstdint>

#include "hosts/core/host_action.h"

namespace hosts {

enum class PauseState : std::uint8_t { running, paused };

// What a key does, given the pause.
enum class PauseEffect : std::uint8_t {
    none,     // what it always does: the pause has nothing to do with it
    begin,    // the program stands still from now on; the key does nothing else
    end,      // the program goes on; the key that ended the pause does nothing else
    swallow,  // nothing at all (a Pause while paused)
};

struct PauseStep {
    PauseState state = PauseState::running;
    PauseEffect effect = PauseEffect::none;
    friend bool operator==(const PauseStep&, const PauseStep&) = default;
};

// The pause after a key of this meaning, and what the key does. A key that is neither the PC's
// nor the host's (HostAction::none) leaves a pause as it is: the toolkit keeps it.
constexpr PauseStep nextPauseState(PauseState state, HostAction action) {
    if (state == PauseState::running)
        return action == HostAction::pause ? PauseStep{PauseState::paused, PauseEffect::begin}
                                           : PauseStep{PauseState::running, PauseEffect::none};
    switch (action) {
    case HostAction::none: return {PauseState::paused, PauseEffect::none};
    case HostAction::pause: return {PauseState::paused, PauseEffect::swallow};
    case HostAction::deliver:
    case HostAction::fullScreen:
    case HostAction::screenshot:
    case HostAction::record:
    case HostAction::workbook:
    case HostAction::csv: break;
    }
    return {PauseState::running, PauseEffect::end};
}

}  // namespace hosts
