// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The PC speaker's tone as samples for a sound card.
#include <cstdint>
#include <span>

namespace hosts {

// The speaker's square wave, one channel of signed 16-bit samples. The phase carries over from
// one buffer to the next and across changes of pitch, so that a new note does not click.
class SquareWave {
public:
    SquareWave(int sampleRate, std::int16_t level);
    // Fills `out` with a tone of hz; 0, negative or above half the sample rate is silence.
    void fill(std::span<std::int16_t> out, int hz);
    int sampleRate() const { return rate_; }

private:
    int rate_;
    std::int16_t level_;
    std::int64_t position_ = 0;  // where the wave is within its period, a period being rate_ long
};

}  // namespace hosts
