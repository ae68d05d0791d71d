// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One frame of the coupled rotations as their screen draws it, without the pacing, at 640 x 350
// with two pages: the arms of 100, 50 and 50 at velocities 0.05, -0.3 and 0.7. Shared by the
// native benchmark and the frame measure that is also built for the browser, so that the two
// time the same calls.
#include "platform/graphics.h"

namespace bench {

class RotationsFrame {
public:
    // Opens the screen and takes the three circle pictures; a machine must be running.
    RotationsFrame() {
        using namespace platform;
        Whole d = 9, m = 1;
        InitGraph(d, m, "");
        SetBkColor(5);
        SetColor(11);
        for (int i = 0; i < 3; ++i) {
            ClearDevice();
            Circle(320, 175, static_cast<Word>(rag_[i]));
            GetMem(p_[i], ImageSize(320 - rag_[i], 175 - rag_[i], 320 + rag_[i], 175 + rag_[i]));
            GetImage(320 - rag_[i], 175 - rag_[i], 320 + rag_[i], 175 + rag_[i], p_[i]);
        }
    }

    // Frame t: the page flip, the clear, the three arms and their circles.
    void draw(long t) {
        using namespace platform;
        zero_ ^= 1;
        uno_ ^= 1;
        SetVisualPage(static_cast<Word>(zero_));
        SetActivePage(static_cast<Word>(uno_));
        ClearDevice();
        Extended s1, c1, s2, c2, s3, c3;
        pc::sincos(w1_ * t, s1, c1);
        pc::sincos(w2_ * t, s2, c2);
        pc::sincos(w3_ * t, s3, c3);
        const Whole xo1 = static_cast<Whole>(rnd(100 * c1 + 320));
        const Whole yo1 = static_cast<Whole>(rnd(78 * s1 + 175));
        const Whole x = static_cast<Whole>(rnd(xo1 + 50 * c2));
        const Whole y = static_cast<Whole>(rnd(yo1 + 39 * s2));
        const Whole xo2 = static_cast<Whole>(rnd(x + 50 * c3));
        const Whole yo2 = static_cast<Whole>(rnd(y + 39 * s3));
        PutImage(220, 75, p_[0], 2);
        Line(320, 175, xo1, yo1);
        PutImage(static_cast<Whole>(xo1 - 50), static_cast<Whole>(yo1 - 50), p_[1], 2);
        Line(xo1, yo1, x, y);
        PutImage(static_cast<Whole>(x - 50), static_cast<Whole>(y - 50), p_[2], 2);
        Line(x, y, xo2, yo2);
    }

private:
    platform::ImageBuffer p_[3];
    const platform::Whole rag_[3] = {100, 50, 50};
    const platform::Real w1_ = 0.05_ext, w2_ = -0.3_ext, w3_ = 0.7_ext;
    platform::Whole zero_ = 0, uno_ = 1;
};

}  // namespace bench
