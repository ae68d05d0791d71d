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

    // The flight without the set-up, the keys and the pacing, for the benchmarks: the rod's
    // screen opened and the first flight started for a record filled in as the set-up fills it.
    // step() then takes the steps that run() takes; the floor and the edge are not looked for.
    void openFlight(const RodProblem& problem);
    // One step: the geometry at the flight time, the rod and what the record asks to see with
    // it, drawn; then the next flight time.
    void step();
    // The motion's working variables, for the benchmarks that keep the rod on the screen.
    RodMotion& motion() { return M; }

private:
    void startFlight();  // the switches from the record, the rod's screen, the first flight
    void openRodScreen();
    void drawStep();
    void frameStep();  // drawStep at the frame rate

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
