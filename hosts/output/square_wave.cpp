// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/output/square_wave.h"

#include <algorithm>

namespace hosts {

SquareWave::SquareWave(int sampleRate, std::int16_t level) : rate_(std::max(1, sampleRate)), level_(level) {}

void SquareWave::fill(std::span<std::int16_t> out, int hz) {
    // Audible only below half the sample rate; above it the wave would fold back as a false pitch.
    if (hz <= 0 || static_cast<std::int64_t>(hz) * 2 > rate_) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        position_ = 0;
        return;
    }
    // position_ counts in 1/rate of a period per hz: one period is `rate_` units and each sample
    // moves it by hz, so the period is exactly rate/hz samples on average with no drift.
    const auto high = level_;
    const auto low = static_cast<std::int16_t>(-level_);
    for (auto& s : out) {
        s = position_ * 2 < rate_ ? high : low;
        position_ += hz;
        if (position_ >= rate_) position_ -= rate_;
    }
}

}  // namespace hosts
