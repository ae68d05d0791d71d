// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The eight prepared models of the damped double pendulum: each the superposition of two damped
// normal modes, evaluated in closed form at a time T and mapped to the 640 x 480 screen.
#include "platform/graphics.h"

namespace demos {

struct BipendoloModelli {
    // Twelve parameters a model, model after model: A1 A2 B1 B2 C1 C2 D1 D2 E1 E2 F1 F2.
    static const platform::Real L[96];

    // Loads model V (1 to 8) into A1 … F2 and sets the mapping's window and viewport corners.
    void LEGGI(platform::Whole V);
    // Evaluates the motion at time T into R1 … T2, X and Y.
    void P1000();
    // Maps X, Y to the screen point X2, Y2 (through X0, Y0).
    void P2000();

    // The loaded model (64-bit reals).
    double A1 = 0, A2 = 0, B1 = 0, B2 = 0, C1 = 0, C2 = 0, D1 = 0, D2 = 0, E1 = 0, E2 = 0, F1 = 0, F2 = 0;
    // Working values.
    platform::Real T;
    double R1 = 0, R2 = 0, S1 = 0, S2 = 0, T1 = 0, T2 = 0;
    platform::Real X, Y, X0, Y0;
    platform::Real SX, SY;
    platform::Whole W1 = 0, W3 = 0, V1 = 0, V3 = 0;
    platform::Long X2 = 0, Y2 = 0;
};

}  // namespace demos
