// SPDX-License-Identifier: GPL-3.0-or-later
// The rod's bounce rule of this program: the end that touches the floor has its velocity
// reversed, and the turning rate is taken from the energy that is left.
#include "rod/rod_motion.h"

namespace rod {

void bounceStep(RodMotion& m) {
    const platform::Extended g = RodMotion::GRAV;
    const platform::Extended turn = m.OMEGA;  // of the flight that ends
    // The velocity of the end at the contact: the centre's, at the time the contact was seen,
    // plus the turning. The vertical part is reversed.
    m.V0Y = -((m.V0Y - g * m.TEMPO) + turn * m.L * pc::cos(pc::kPi - m.ALFAT));
    m.V0X = m.V0X + turn * m.L * pc::sin(pc::kPi - m.ALFAT);
    m.VFQUADRO = m.V0Y * m.V0Y + m.V0X * m.V0X;

    m.newFlight();

    // What the new flight's speed does not carry of the energy turns the rod (V0 is the speed
    // the blow gave). The balance can come out negative; its size is taken.
    const platform::Extended massa = m.R.MASSA;
    const platform::Extended mll = massa * m.L * m.L;  // three times the rod's inertia
    const platform::Extended energy = massa / 2 * (m.V0 * m.V0 - m.VFQUADRO) + mll * 1.5_ext * turn * turn + massa * g;
    m.OMEGA = pc::sqrt(pc::fabs(6 / mll * energy));
}

}  // namespace rod
