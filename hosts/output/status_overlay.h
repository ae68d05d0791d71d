// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host's status on the screen itself, for full screen, where no title bar shows it: the
// words drawn with the PC's own 8 × 14 font, light on a dark band, placed in the margin the 4:3
// picture leaves when there is room, else in a corner over the picture. Only the presenter draws
// it: it is never part of a shot or a recording.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/output/geometry.h"

namespace hosts {

struct StatusImage {
    int width = 0, height = 0;
    std::vector<std::uint32_t> argb;  // row after row
};

// The text in lines of at most `maxColumns` characters (broken between words where it can),
// each character a cell of 8 × 14 pixels times `scale`, on a band with a cell's margin around.
// Characters the PC's font has not are drawn as "?". Empty text: an empty image.
StatusImage drawStatus(std::string_view utf8, int maxColumns, int scale);

// Where the status goes in an output of this size with the picture at `picture`: in the margin
// above the picture or beside it if one of them holds at least a line of the text at `scale`,
// else over the picture's top left corner. `columns` is then how many characters a line may
// have there.
struct StatusPlace {
    int x = 0, y = 0;
    int columns = 0;
    bool overPicture = false;
};
StatusPlace placeStatus(int outputWidth, int outputHeight, const Rect& picture, int scale);

// The scale of the status's font for an output this tall: a line is about a fiftieth of it.
int statusScale(int outputHeight);

}  // namespace hosts
