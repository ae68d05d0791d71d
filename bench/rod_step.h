// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of the struck rod as its screen draws it, with every option on, in the mode that
// erases the step before (the pacing call left out): the frame geometry, the rod, the trail
// dots on both pages, the momentum vector. Shared by the native benchmark and the frame measure
// that is also built for the browser.
#include "platform/graphics.h"
#include "rod/rod_motion.h"

namespace bench {

class RodStep {
public:
    // Opens the screen and starts the flight; a machine must be running.
    RodStep() : motion_(problem()) {
        using namespace platform;
        Whole d = 4, m = 1;
        InitGraph(d, m, "");
        SetColor(11);
        SetWriteMode(3);
        SetLineStyle(0, 1, 3);
        motion_.startOfMotion();
    }

    void step() {
        using namespace platform;
        rod::RodMotion& r = motion_;
        r.frameGeometry();
        Line(low16(r.XIASTA), low16(r.YIASTA), low16(r.XFASTA), low16(r.YFASTA));
        const Whole yc = low16(trunc(r.YC * rod::RodMotion::SCALA));
        for (const Whole page : {uno_, zero_}) {
            SetActivePage(static_cast<Word>(page));
            PutPixel(low16(r.XC), yc, 2);
            PutPixel(low16(r.XFASTA), low16(r.YFASTA), 12);
            PutPixel(low16(r.XIASTA), low16(r.YIASTA), 12);
        }
        SetColor(14);
        SetLineStyle(0, 1, 1);
        Line(low16(r.XC), low16(rnd(r.YC * rod::RodMotion::SCALA)), low16(pc::add32(r.XC, r.Q0X)),
             low16(rnd((pc::sub32(r.YC, r.Q0Y) + problem_.MASSA * rod::RodMotion::GRAV * r.TEMPO) * rod::RodMotion::SCALA)));
        SetColor(11);
        SetLineStyle(0, 1, 3);
        uno_ ^= 1;
        zero_ ^= 1;
        SetVisualPage(static_cast<Word>(uno_));
        SetActivePage(static_cast<Word>(zero_));
        Line(low16(xi_), low16(yi_), low16(xf_), low16(yf_));
        xi_ = r.XIASTA, yi_ = r.YIASTA, xf_ = r.XFASTA, yf_ = r.YFASTA;
        r.TEMPO = r.TEMPO + problem_.INC;
        if (r.TEMPO > 5) r.TEMPO = 0;  // stay on the screen
    }

private:
    const rod::RodProblem& problem() {
        problem_.MASSA = 2;
        problem_.MV = 40;
        problem_.INC = 0.01_ext;
        problem_.DIST = 30;
        problem_.BETA = 0.5_ext;
        return problem_;
    }
    rod::RodProblem problem_;
    rod::RodMotion motion_;
    platform::Whole zero_ = 0, uno_ = 1;
    platform::Long xi_ = -1, yi_ = -1, xf_ = -1, yf_ = -1;
};

}  // namespace bench
