// SPDX-License-Identifier: GPL-3.0-or-later
#include "demos/bipendolo_modelli.h"

namespace demos {

using namespace platform;

// clang-format off
// clang-format off
const Real BipendoloModelli::L[96] = {
    0.25_ext, 2,    4,    0,     0,    0,    0,     4,    0,    0,    1,    2.03_ext,
    0.4_ext,  1,    1.4_ext, -1.5_ext, 1.4_ext, 1.5_ext, -1.4_ext, 1.5_ext, 1.4_ext, 1.5_ext, 2,    3,
    1,     3,    2,    -1,    2,    1,    2,     -1,   -2,   -1,   0.5_ext, 5,
    1,     0.3_ext, 2,    -0.65_ext, 2,   0.65_ext, -2,   0.65_ext, -2,  0.65_ext, 1,   3.01_ext,
    0.7_ext,  1.5_ext, 2,    4,     2,    1,    2,     -1,   -2,   -1,   1,    3.02_ext,
    0.53_ext, 1.8_ext, 1.5_ext, -0.7_ext, 1.5_ext, -0.7_ext, -1.5_ext, -0.7_ext, 1.5_ext, 0.8_ext, 0.53_ext, 1.01_ext,
    0.53_ext, 1.8_ext, 1.5_ext, -0.7_ext, 1.4_ext, -0.7_ext, -1.3_ext, -0.7_ext, 1.5_ext, 0.8_ext, 0.53_ext, 0.51_ext,
    0.25_ext, 1,    2,    -0.65_ext, 3,   -1.8_ext, 0.25_ext, -1,   1,    0.65_ext, 1,    1.03_ext,
};
// clang-format on
// clang-format on

void BipendoloModelli::LEGGI(Whole V) {
    // V must be 1 to 8, as it is not checked here. Model 3, for example, starts at L[24] and ends
    // at L[35]; the pointers below must keep the table's column order.
    const Real* p = &L[12 * (V - 1)];
    double* const to[12] = {&A1, &A2, &B1, &B2, &C1, &C2, &D1, &D2, &E1, &E2, &F1, &F2};
    for (int i = 0; i < 12; ++i) *to[i] = static_cast<double>(p[i].value());
    W1 = 1;
    W3 = 1;
    V1 = 1;
    V3 = 1;
}

// Each mode's amplitude starts at 80 and decays with T: with A2 = 2 it is about 65.5 at T = 1000.
// R1 and R2 come first because the sine and cosine parts are scaled by them.
void BipendoloModelli::P1000() {
    R1 = static_cast<double>(80 * pc::exp(-0.0001_ext * A1 * T));
    R2 = static_cast<double>(80 * pc::exp(-0.0001_ext * A2 * T));
    S1 = static_cast<double>(R1 * pc::sin(F1 * T));
    S2 = static_cast<double>(R2 * pc::sin(F2 * T));
    T1 = static_cast<double>(R1 * pc::cos(F1 * T));
    T2 = static_cast<double>(R2 * pc::cos(F2 * T));
    // In extended precision, as the coprocessor evaluated every expression.
    using E = Extended;
    X = E{B1} * S1 + E{B2} * S2 + E{C1} * T1 + E{C2} * T2;
    Y = E{D1} * S1 + E{D2} * S2 + E{E1} * T1 + E{E2} * T2;
}

void BipendoloModelli::P2000() {
    // Needs X and Y from P1000, the corners from LEGGI and the scales from start(). The origin
    // maps to (320, 234): Y0 is 300, and 0.78 * 299 + 1 = 234.22 is rounded.
    X0 = X / 1.5_ext + 320;
    Y0 = Y / 1.5_ext + 300;
    X2 = rnd(SX * (X0 - W1) + V1);
    Y2 = rnd(SY * (Y0 - W3) + V3);
}

}  // namespace demos
