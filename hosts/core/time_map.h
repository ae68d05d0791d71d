// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program time against real time, for the hosts that live in real time (the window, the browser).
// Program time runs `speed` times as fast as real time; time spent paused or lost to a long
// hiccup is taken out, so that program time never races to catch up.
#include <chrono>

#include "pc/host.h"

namespace hosts {

class TimeMap {
public:
    using Clock = std::chrono::steady_clock;

    explicit TimeMap(double speed = 1.0) : speed_(speed) {}

    double speed() const { return speed_; }
    // Program time 0 is now.
    void start(Clock::time_point now) { epoch_ = now; }

    // The real instant at which program time reaches `program`.
    Clock::time_point realAt(Micros program) const {
        // Clamped to a century so that the clock's nanoseconds cannot overflow.
        constexpr double kCentury = 100.0 * 365 * 24 * 3600 * 1e6;
        double us = static_cast<double>(program) / speed_;
        us = us > kCentury ? kCentury : us < -kCentury ? -kCentury : us;
        return epoch_ + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::micro>(us));
    }

    // Program time at a real instant.
    Micros programAt(Clock::time_point real) const {
        return static_cast<Micros>(std::chrono::duration<double, std::micro>(real - epoch_).count() * speed_);
    }

    // When real time is more than `limit` past the instant of `program`, the lag is forgiven:
    // program time `program` is taken to be now.
    void forgiveLag(Micros program, Clock::time_point now, Clock::duration limit) {
        if (now - realAt(program) > limit) epoch_ += now - realAt(program);
    }

    // Real time that passed while the program stood still (a pause) does not count.
    void standStill(Clock::duration d) { epoch_ += d; }

private:
    double speed_;
    Clock::time_point epoch_{};
};

}  // namespace hosts
