// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One step of the struck rod, taken by its screen without the pacing, with every option on, in
// the mode that erases the step before: the frame geometry, the rod, the trail dots on both
// pages, the momentum vector, the rod and vector of the step before erased. Shared by the native
// benchmark and the frame measure that is also built for the browser.
#include "rod/asta.h"

namespace bench {

class RodStep {
public:
    // Opens the rod's screen and starts the flight; a machine must be running.
    RodStep() {
        rod::RodProblem p;
        p.MASSA = 2;
        p.MV = 40;
        p.INC = 0.01_ext;
        p.DIST = 30;
        p.BETA = 0.5_ext;
        p.VECCHIO = 'n';
        p.QUANTITAO = 's';
        p.TRAIETTAO = 's';
        screen_.openFlight(p);
    }

    void step() {
        screen_.step();
        rod::RodMotion& m = screen_.motion();
        if (m.TEMPO > 5) m.TEMPO = 0;  // stay on the screen
    }

private:
    rod::Asta screen_;
};

}  // namespace bench
