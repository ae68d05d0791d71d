// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/graphics.h"

namespace demos {

// Coupled rotations: three arms joined end to end, each turning about the tip of the one
// before; the chain is animated, then the path of the last tip is drawn.
class Rotazioni {
public:
    void run();

    // An arm as the form takes it: angular velocity (radians per frame), phase (in multiples of
    // pi) and length.
    struct TypedArm {
        platform::Real w, alfa, ra;
    };
    // The animation without the form and the keys, for the benchmarks: the screen opened and the
    // circle pictures taken for three arms as if typed; frame() then draws the frames that run()
    // draws.
    void openAnimation(const TypedArm& a1, const TypedArm& a2, const TypedArm& a3);
    // One frame of the animation: the page flip, the clear, the three arms with their circles;
    // then the next frame number. The pacing and the key test are the caller's.
    void frame();

private:
    void openScreen();
    void form();
    void question(const char* text);  // the question box over the picture
    bool answer();                    // true for s/S, false for n/N; other keys are ignored
    void derive();
    void takeCirclePictures();
    void setUpAnimation();  // what follows the form: derive, the pictures, the first pages
    void animate();
    void trajectory();
    void frameAt(platform::Extended n, platform::Extended& x, platform::Extended& y) const;

    platform::Real W1, W2, W3;           // angular velocities, radians per frame
    platform::Real ALFA1, ALFA2, ALFA3;  // phases, typed in multiples of pi
    platform::Real RA1, RA2, RA3;        // arm lengths as typed
    platform::Whole RAG1 = 0, RAG2 = 0, RAG3 = 0;
    platform::Whole R1X = 0, R2X = 0, R3X = 0, R1Y = 0, R2Y = 0, R3Y = 0;
    // The frame counter is 32 bits wide: frame numbers never wrap in a run, however long.
    platform::Long T = 0;
    platform::Whole XO1 = 0, YO1 = 0, X = 0, Y = 0, XO2 = 0, YO2 = 0, XA = 0, YA = 0;
    platform::Long I = 0;
    platform::Whole ZERO = 0, UNO = 1;
    platform::ImageBuffer P1, P2, P3;
    platform::Word SIZE = 0;
    char CC = 0;
    platform::Whole DGR = 9, MGR = 1;
};

}  // namespace demos
