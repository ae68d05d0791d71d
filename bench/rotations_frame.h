// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One frame of the coupled rotations, drawn by their screen without the pacing, at 640 x 350
// with two pages: the arms of 100, 50 and 50 at velocities 0.05, -0.3 and 0.7, all at phase 0.
// Shared by the native benchmarks and the frame measure that is also built for the browser, so
// that they all time the same calls, the screen's own.
#include "demos/rotazioni.h"

namespace bench {

class RotationsFrame {
public:
    // Opens the screen and takes the three circle pictures; a machine must be running.
    RotationsFrame() { screen_.openAnimation({0.05_ext, 0, 100}, {-0.3_ext, 0, 50}, {0.7_ext, 0, 50}); }

    // The next frame: the page flip, the clear, the three arms and their circles.
    void draw() { screen_.frame(); }

private:
    demos::Rotazioni screen_;
};

}  // namespace bench
