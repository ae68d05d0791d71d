// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/output/palettes.h"

namespace hosts {

namespace {

struct Named {
    Palette palette;
    std::string_view name;
};
constexpr Named kNames[] = {{Palette::original, "original"},
                            {Palette::projector, "projector"},
                            {Palette::contrast, "contrast"},
                            {Palette::colourblind, "colourblind"}};

}  // namespace

std::optional<Palette> paletteNamed(std::string_view name) {
    for (const Named& n : kNames)
        if (n.name == name) return n.palette;
    return std::nullopt;
}

const char* paletteName(Palette palette) {
    for (const Named& n : kNames)
        if (n.palette == palette) return n.name.data();
    return "original";
}

std::array<Rgb, 16> shownColours(Palette, const std::array<Rgb, 16>& adapter) { return adapter; }

}  // namespace hosts
