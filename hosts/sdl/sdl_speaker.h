// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC speaker through the sound card: the square wave played by SDL's audio thread.
#include <atomic>
#include <cstdint>
#include <memory>

#include "hosts/output/square_wave.h"

namespace hosts::sdl {

class SdlSpeaker {
public:
    SdlSpeaker();
    ~SdlSpeaker();
    SdlSpeaker(const SdlSpeaker&) = delete;
    SdlSpeaker& operator=(const SdlSpeaker&) = delete;

    // Opens the sound card; without one the speaker stays silent.
    void open();
    void close();
    // A tone of hz, or silence for 0.
    void setTone(int hz);

private:
    struct Wave;
    std::unique_ptr<Wave> wave_;
    std::uint32_t device_ = 0;
};

}  // namespace hosts::sdl
