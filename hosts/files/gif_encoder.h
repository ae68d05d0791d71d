// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small GIF encoder of our own, for the browser: Emscripten has no GIF library to link, and
// this is a few kilobytes of the program where a JavaScript encoder would be a file of its own
// (docs/web.md). It writes what the recorder hands it (hosts/files/recorder.h) into memory, in the form
// hosts/files/gif_file.cpp has giflib write: 32-entry colour tables, a local one where the palette is
// not the first frame's, the rectangle of each frame with its transparent index, disposal "leave
// in place", and a loop forever.
#include <cstdint>
#include <utility>
#include <vector>

#include "hosts/files/recorder.h"

namespace hosts {

class GifEncoder final : public FrameSink {
public:
    bool frame(GifFrame& frame) override;
    bool close(std::string& why) override;
    // The file so far; whole once closed.
    const std::vector<std::uint8_t>& bytes() const { return out_; }
    // What was written since the last call, taken out of the encoder (to write a file as it goes).
    std::vector<std::uint8_t> takeBytes() { return std::exchange(out_, {}); }

private:
    void begin(const GifFrame& first);
    void table(const std::array<Rgb, 16>& palette);
    void word(int v);
    void pixels(const GifFrame& f);

    std::vector<std::uint8_t> out_;
    bool started_ = false;
    bool closed_ = false;
    std::array<Rgb, 16> global_{};
    std::vector<std::uint16_t> codes_;  // the LZW dictionary: code of (prefix, pixel), 0 for none
};

}  // namespace hosts
