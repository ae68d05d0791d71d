// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's keys: SDL's key-down events as the PC's keyboard would have reported them.
#include <cstdint>

#include "hosts/core/host_action.h"

namespace hosts::sdl {

// An SDL key-down (SDL_Keycode, SDL_Keymod bits) through the keyboard table of every host. Keys
// that type a character give HostAction::none unless Ctrl or Alt is held: they arrive as text,
// already in the user's layout.
KeyMeaning mapKeyDown(std::int32_t keycode, std::uint16_t modifiers);

// Shift, Ctrl, Alt and the system's keys: held with other keys, never pressed for themselves.
bool isModifier(std::int32_t keycode);

}  // namespace hosts::sdl
