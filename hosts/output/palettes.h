// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The colours of the program's sixteen colour indices, for the room: the original (the
// default), one for projectors, one of high contrast, one a red-green colour-blind reader tells
// apart. Applied where the indices become colours (the presenter, shots, recordings), never to
// what the program computes or traces.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "pc/host.h"

namespace hosts {

enum class Palette : std::uint8_t { original, projector, contrast, colourblind };

// "original", "projector", "contrast", "colourblind"; nothing for any other name.
std::optional<Palette> paletteNamed(std::string_view name);
const char* paletteName(Palette palette);

// What each of the sixteen standard colours becomes in this palette, in the standard order
// (black, blue, green, cyan, red, magenta, brown, light grey, dark grey, light blue, ...).
// The original's are the adapter's own.
const std::array<Rgb, 16>& paletteColours(Palette palette);

// The colours of a picture's palette as this palette shows them. A picture's entries are
// standard colours (index 0 shows the background's), each shown as the palette has it; the
// original leaves them as they are.
std::array<Rgb, 16> shownColours(Palette palette, const std::array<Rgb, 16>& adapter);

// The machine's display with its colours as a palette shows them: what a host presents, saves
// and records. The palette may change while the program runs (the page's setting); the
// picture's version moves on then, so that it is shown again.
class ShownDisplay final : public Display {
public:
    void show(const Display& display) { display_ = &display; }
    void setPalette(Palette palette) {
        if (palette == palette_) return;
        palette_ = palette;
        ++changes_;
    }
    Palette palette() const { return palette_; }

    Picture picture() const override {
        Picture p = display_->picture();
        p.palette = shownColours(palette_, p.palette);
        return p;
    }
    std::uint64_t pictureVersion() const override { return display_->pictureVersion() + changes_; }

private:
    const Display* display_ = nullptr;
    Palette palette_ = Palette::original;
    std::uint64_t changes_ = 0;
};

}  // namespace hosts
