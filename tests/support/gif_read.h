// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reads a recording back with giflib, frame by frame as a browser shows it: each frame's
// rectangle drawn over the picture before it, its transparent pixels leaving that picture.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hosts/files/png_io.h"

namespace testing_support {

struct GifFrameShown {
    hosts::RgbImage picture;  // the whole screen while the frame is on view
    int delay = 0;            // hundredths of a second
    bool localPalette = false;
    int left = 0, top = 0, width = 0, height = 0;  // the rectangle the frame stores
};

struct GifRead {
    int width = 0, height = 0;
    bool loopsForever = false;
    std::vector<GifFrameShown> frames;
    int totalDelay() const {
        int t = 0;
        for (const auto& f : frames) t += f.delay;
        return t;
    }
};

// Hands each frame to `frame` as it is drawn, without keeping them (for long recordings), and
// the recording's own figures to `whole` (its frames left empty). False when the file is not a
// GIF that giflib reads whole, or holds what a recording never does (the frames handed over
// until then stand).
bool forEachGifFrame(const std::string& path, const std::function<void(const GifFrameShown&)>& frame, GifRead* whole = nullptr);

// Empty when the file is not a GIF that giflib reads whole.
std::optional<GifRead> readGif(const std::string& path);

// Whether giflib reads the file whole, to its trailer, and how many frames it holds (0: it does
// not), without drawing them: for long recordings.
std::size_t gifFramesReadWhole(const std::string& path);

}  // namespace testing_support
