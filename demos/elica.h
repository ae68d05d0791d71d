// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/graphics.h"

namespace demos {

// The cylindrical helix: a wheel that turns while its centre rises by a pitch per turn, carrying
// a smaller wheel that turns at a multiple of its velocity. Nested in the index: its keys go
// into the index's key variable.
class Elica {
public:
    explicit Elica(char& cc) : CC(cc) {}
    void run();

    // The animation without the form and the keys, for the benchmarks: the screen opened and the
    // animation started for a pitch, a number of turns and a velocity ratio as if typed. frame()
    // then draws the frames that run() draws until animationOver(); startAnimation() goes back to
    // the first one.
    void openAnimation(platform::Real pitch, platform::Real turns, platform::Real ratio);
    void startAnimation();
    // One frame: the page flip, the clear, the axes and the resting wheels, the wheels where they
    // have got to, the double border; then the next frame number. The pacing and the key test are
    // the caller's.
    void frame();
    bool animationOver() const { return I == J; }

private:
    void openScreen();
    void axesAndWheels();
    void staticPicture();
    void form();
    void animate();
    void equations();
    void trajectory();
    void pointAt(platform::Whole n, platform::Whole& x, platform::Whole& y) const;

    char& CC;
    platform::Real P;  // pitch as typed
    platform::Whole PASSO = 0;
    platform::Real GIRI;  // turns as typed
    platform::Real V;     // velocity ratio of the second wheel as typed
    platform::Whole W = 0;
    platform::Real Z;  // angle per frame
    platform::Whole I = 0, J = 0, APP = 0;
    platform::Whole XC = 320, YC = 0, XR1 = 0, YR1 = 0, XR2 = 0, YR2 = 0;
    platform::Whole ZERO = 0, UNO = 1;
    platform::Whole DGR = 4, MGR = 1;
};

}  // namespace demos
