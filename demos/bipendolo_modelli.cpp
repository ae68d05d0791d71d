#include "demos/bipendolo_modelli.h"

#include <cmath>

namespace demos {

using namespace platform;

// clang-format off
const Real BipendoloModelli::L[96] = {
    0.25L, 2,    4,    0,     0,    0,    0,     4,    0,    0,    1,    2.03L,
    0.4L,  1,    1.4L, -1.5L, 1.4L, 1.5L, -1.4L, 1.5L, 1.4L, 1.5L, 2,    3,
    1,     3,    2,    -1,    2,    1,    2,     -1,   -2,   -1,   0.5L, 5,
    1,     0.3L, 2,    -0.65L, 2,   0.65L, -2,   0.65L, -2,  0.65L, 1,   3.01L,
    0.7L,  1.5L, 2,    4,     2,    1,    2,     -1,   -2,   -1,   1,    3.02L,
    0.53L, 1.8L, 1.5L, -0.7L, 1.5L, -0.7L, -1.5L, -0.7L, 1.5L, 0.8L, 0.53L, 1.01L,
    0.53L, 1.8L, 1.5L, -0.7L, 1.4L, -0.7L, -1.3L, -0.7L, 1.5L, 0.8L, 0.53L, 0.51L,
    0.25L, 1,    2,    -0.65L, 3,   -1.8L, 0.25L, -1,   1,    0.65L, 1,    1.03L,
};
// clang-format on

void BipendoloModelli::LEGGI(Whole V) {
    const Real* p = &L[12 * (V - 1)];
    double* const to[12] = {&A1, &A2, &B1, &B2, &C1, &C2, &D1, &D2, &E1, &E2, &F1, &F2};
    for (int i = 0; i < 12; ++i) *to[i] = static_cast<double>(p[i]);
    W1 = 1;
    W3 = 1;
    V1 = 1;
    V3 = 1;
}

void BipendoloModelli::P1000() {
    R1 = static_cast<double>(80 * std::exp(-0.0001L * A1 * T));
    R2 = static_cast<double>(80 * std::exp(-0.0001L * A2 * T));
    S1 = static_cast<double>(R1 * std::sin(F1 * T));
    S2 = static_cast<double>(R2 * std::sin(F2 * T));
    T1 = static_cast<double>(R1 * std::cos(F1 * T));
    T2 = static_cast<double>(R2 * std::cos(F2 * T));
    // In extended precision, as the coprocessor evaluated every expression.
    using E = long double;
    X = E{B1} * S1 + E{B2} * S2 + E{C1} * T1 + E{C2} * T2;
    Y = E{D1} * S1 + E{D2} * S2 + E{E1} * T1 + E{E2} * T2;
}

void BipendoloModelli::P2000() {
    X0 = X / 1.5L + 320;
    Y0 = Y / 1.5L + 300;
    X2 = rnd(SX * (X0 - W1) + V1);
    Y2 = rnd(SY * (Y0 - W3) + V3);
}

}  // namespace demos
