// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours the program's sixteen colour indices are shown in, for the room: the original
// (the default), one for projectors, one of high contrast, one a red-green colour-blind reader
// tells apart. Applied where the indices become colours (the presenter, shots, recordings),
// never to what the program computes or traces.
#include <array>
#include <optional>
#include <string_view>

#include "pc/host.h"

namespace hosts {

enum class Palette : std::uint8_t { original, projector, contrast, colourblind };

// "original", "projector", "contrast", "colourblind"; nothing for any other name.
std::optional<Palette> paletteNamed(std::string_view name);
const char* paletteName(Palette palette);

// The colours of a picture's palette, as this palette shows them.
std::array<Rgb, 16> shownColours(Palette palette, const std::array<Rgb, 16>& adapter);

}  // namespace hosts
