// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "demos/bipendolo_modelli.h"
#include "platform/graphics.h"

namespace demos {

// The damped double pendulum: eight prepared models, one traced step by step until a key.
// It owns the models' variables, on which its nested LEGGI, P1000 and P2000 work.
class Bipendolo : private BipendoloModelli {
public:
    void run();

    // The trace without the title, the keys and the pauses, for the benchmarks: the screen opened
    // and model `model` (1 to 8) started; step() then draws the steps that run() draws.
    void openTrace(platform::Whole model);
    // One step of the trace: the motion at T, the segment to it from the point before; then the
    // next T. The pause between steps is the caller's.
    void step();

private:
    void openScreen();
    void titleScreen();
    void chooseModel();
    void start();
    void caption();
    void trace();
    bool askAgain();
    // A row of the run's table: the motion at `t`, drawn at (x, y).
    void tableRow(platform::Extended t, platform::Extended x, platform::Extended y) const;

    platform::Long X1 = 0, Y1 = 0;  // the previous point of the curve
    char VC = 0;                    // the key that chose the model
    char CC = 0;
    platform::Whole DGR = 9, MGR = 2;
};

}  // namespace demos
