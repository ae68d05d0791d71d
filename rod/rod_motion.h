// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The struck rod's motion: flights under gravity with a constant turning rate, bounces on the
// floor line. No drawing and no keys: the run is driven through a frame step and a key test.
//
// The plane is the screen's: x to the right, y downwards, in pixels. Rows of the model become
// screen rows through SCALA; columns are used as they are. Velocities are up-positive. At the
// angle ALFA the second end lies at (L sin ALFA, -L cos ALFA) from the centre of mass and the
// first end opposite it: 0 is upright, a growing angle turns the rod clockwise on the screen.
#include <cstdint>
#include <functional>

#include "rod/rod_problem.h"

namespace rod {

struct RodMotion {
    explicit RodMotion(const RodProblem& problem) : R(problem) {}

    const RodProblem& R;  // the inputs, only read

    static constexpr platform::Extended GRAV = 9.81_ext;
    static constexpr platform::Extended SCALA = 0.78_ext;        // model rows to screen rows
    static constexpr platform::Whole PAVIMENTO = 348;            // screen row of the floor line
    static constexpr platform::Long ALTO = 175;                  // model row a flight must rise above
    static constexpr platform::Long BORDO1 = 640, BORDO2 = 641;  // right edge, first flight / later
    static constexpr platform::Long SOPRA = INT32_MIN;           // above every row: before the first step

    platform::Real LUN, L, TEMPO, ALFA0, ALFAT, BETA0, OMEGA, V0, V0X, V0Y, VFQUADRO;
    platform::Long Q0X = 0, Q0Y = 0;          // momentum of the current flight, whole
    platform::Long XCENTRO = 0, YCENTRO = 0;  // where the current flight began (model)
    platform::Long XC = 0, YC = 0;            // centre of mass at TEMPO (model)
    platform::Long XIASTA = 0, YIASTA = 0;    // first end (screen)
    platform::Long XFASTA = 0, YFASTA = 0;    // second end (screen)
    platform::Whole PAR = PAVIMENTO;          // the floor row the next contact is looked for at
    // The ends' rows after the step before the last one: an end touches the floor row in the
    // last step when it was above the row then and is on it or below it now.
    platform::Long YIPRIMA = SOPRA, YFPRIMA = SOPRA;
    // Steps since the blow, for the table's time since the blow (nothing of the motion uses it).
    platform::Long stepsSinceBlow = 0;

    // The first flight, from the blow: the rod at (50, 100), TEMPO = 0.
    void startOfMotion();
    // A flight that starts from where the rod is, at the velocity V0X, V0Y: the flight time back
    // to 0, the angle and the centre of mass taken from the rod, the momentum of the velocity.
    // The bounce rules call it once they have set the velocity, before the turning rate.
    void newFlight();
    // The centre and the ends at the flight time TEMPO.
    void frameGeometry();
    // The flights and bounces until a key waits or the rod leaves at the right edge. frameStep is
    // called once a step, right after the frame geometry; keyTest tells whether a key waits,
    // without taking it (a key that ended the run is left for the caller).
    void run(const std::function<void()>& frameStep, const std::function<bool()>& keyTest);
    // One step of a flight: the geometry at TEMPO, frameStep, the next TEMPO.
    void step(const std::function<void()>& frameStep);

private:
    // Whether an end of the last step touches the floor row `riga`.
    bool firstEndTouches(platform::Whole riga) const { return YIASTA >= riga && YIPRIMA < riga; }
    bool secondEndTouches(platform::Whole riga) const { return YFASTA >= riga && YFPRIMA < riga; }
};

// The program's bounce rule: a new flight from the point of contact at TEMPO = 0. Each program
// links its own (bounce_motograf.cpp, bounce_cinegraf.cpp).
void bounceStep(RodMotion& m);

}  // namespace rod
