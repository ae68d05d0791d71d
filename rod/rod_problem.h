// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rod problem: what the set-up screens fill in and the motion reads. Owned by ASTA for one
// run of the demonstration and lent to DATI.
#include "platform/graphics.h"

namespace rod {

struct RodProblem {
    platform::Whole LON = 100;  // length of the rod, cm: 1..149
    platform::Whole DIST = 0;   // impact point from the centre of mass along the rod, cm: ±(LON div 2)
    platform::Real TETA;        // inclination from the upward vertical, radians (whole degrees)
    platform::Real BETA;        // direction of the impulse from +x, radians (whole degrees)
    platform::Real MASSA;       // mass, kg: 0.01..100
    platform::Real MV;          // impulse, kg·m/s: 0..1000
    platform::Real INC;         // time step, s: 0.01..0.1
    char VECCHIO = 0;           // "Vuoi vedere tutti i frames ?"
    char QUANTITAO = 0;         // "Vuoi vedere la quantità di moto ?"
    char TRAIETTAO = 0;         // "Vuoi vedere la traiettoria ?"
};

}  // namespace rod
