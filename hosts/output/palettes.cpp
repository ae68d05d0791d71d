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

// The colours are chosen against the pairs the screens draw (tests/e2e/palettes_e2e_test.cpp
// reads them from every screen and holds each palette to its contrast): the backgrounds (black,
// blue, magenta) with the texts and lines on them, the boxes of cyan and white with their texts.
// Each colour keeps the hue of its original where the palette allows, so that "the red line"
// is still red.
using Colours = std::array<Rgb, 16>;

// clang-format off
constexpr Colours kOriginal = {{
    {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
    {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
    {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
    {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
}};
// For a projector, which washes out black and dark blue: the backgrounds (black, blue, magenta)
// pale, the texts and lines on them dark.
constexpr Colours kProjector = {{
    {230, 254, 247},  {226, 232, 255},  {57, 138, 7},     {11, 126, 102},
    {244, 159, 2},    {255, 221, 255},  {217, 98, 0},     {77, 69, 64},
    {149, 135, 122},  {86, 37, 251},    {96, 101, 16},    {0, 27, 16},
    {230, 0, 79},     {3, 0, 27},       {87, 127, 24},    {11, 1, 0},
}};
// High contrast on the dark backgrounds: black, a blue and a magenta near black, every text and
// line on them light.
constexpr Colours kContrast = {{
    {0, 0, 0},        {0, 0, 28},       {43, 133, 6},     {22, 125, 140},
    {244, 158, 40},   {0, 0, 47},       {187, 108, 0},    {147, 166, 160},
    {194, 178, 171},  {201, 133, 251},  {241, 255, 12},   {219, 255, 255},
    {227, 32, 19},    {255, 235, 255},  {144, 112, 41},   {255, 249, 234},
}};
// For a red-green colour-blind reader: the reds and greens moved apart in lightness and towards
// orange, yellow and blue-green, so that what the screens put side by side stays apart for a
// protanope and a deuteranope as well.
constexpr Colours kColourblind = {{
    {0, 0, 0},        {0, 0, 28},       {21, 131, 77},    {16, 125, 142},
    {253, 144, 23},   {0, 0, 47},       {252, 154, 110},  {178, 174, 166},
    {107, 88, 81},    {198, 70, 251},   {255, 218, 0},    {215, 255, 235},
    {232, 2, 2},      {255, 235, 255},  {137, 113, 61},   {246, 255, 255},
}};
// clang-format on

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

const std::array<Rgb, 16>& paletteColours(Palette palette) {
    switch (palette) {
    case Palette::projector: return kProjector;
    case Palette::contrast: return kContrast;
    case Palette::colourblind: return kColourblind;
    case Palette::original: break;
    }
    return kOriginal;
}

std::array<Rgb, 16> shownColours(Palette palette, const std::array<Rgb, 16>& adapter) {
    if (palette == Palette::original) return adapter;
    const Colours& to = paletteColours(palette);
    std::array<Rgb, 16> shown = adapter;
    for (Rgb& c : shown)
        for (std::size_t k = 0; k < kOriginal.size(); ++k)
            if (c == kOriginal[k]) {
                c = to[k];
                break;
            }
    return shown;
}

}  // namespace hosts
