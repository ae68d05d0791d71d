// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "rod/rod_motion.h"
#include "rod/rod_problem.h"

namespace rod {

// The blow to a rod: its set-up (DATI), then its flight and bounces, drawn step by step until a
// key: the rod, and as chosen its momentum vector and the trail of its centre and ends.
class Asta {
public:
    void run();

    // The record as the set-up left it, and the switches derived from it (for tests).
    const RodProblem& problem() const { return R; }
    bool vecchi() const { return VECCHI; }
    bool quantita() const { return QUANTITA; }
    bool traietta() const { return TRAIETTA; }

private:
    void openRodScreen();
    void frameStep();

    RodProblem R;
    RodMotion M{R};  // the motion's working variables, beside the record
    platform::Whole DGR = 4, MGR = 1;
    platform::Whole ZERO = 0, UNO = 1;
    bool VECCHI = false, QUANTITA = false, TRAIETTA = false;
    platform::Long XIVASTA = -1, YIVASTA = -1, XFVASTA = -1, YFVASTA = -1;  // the rod drawn last
    platform::Long XIMOTO = 0, YIMOTO = 0, XFMOTO = 0, YFMOTO = 0;
    platform::Long XIVMOTO = -1, YIVMOTO = -1, XFVMOTO = -1, YFVMOTO = -1;  // the vector drawn last
    char CC = 0;
};

}  // namespace rod
