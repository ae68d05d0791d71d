// SPDX-License-Identifier: GPL-3.0-or-later
// The rod's bounce rule of this program: the vertical velocity is reversed to a whole number,
// the horizontal one kept, and the new turning rate follows from the new direction of flight.
#include "rod/rod_motion.h"

namespace rod {

void bounceStep(RodMotion& m) {
    using platform::rnd;
    // The whole number is reversed as a 32-bit value: it can only wrap at a fall of years.
    m.V0Y = pc::sub32(0, rnd(m.V0Y - RodMotion::GRAV * m.TEMPO));

    m.newFlight();

    // The direction of flight as a whole number of radians. A vertical flight (no horizontal
    // speed: a rod struck with no impulse) takes the limit of the arc tangent, ±π/2, which is
    // ±2; with no speed at all the direction does not matter, as the turning rate is 0.
    if (m.V0X != 0) {
        m.BETA0 = rnd(pc::atan(m.V0Y / m.V0X));
    } else {
        m.BETA0 = m.V0Y > 0 ? 2 : m.V0Y < 0 ? -2 : 0;
    }

    const platform::Extended massa = m.R.MASSA;
    const platform::Extended speed = pc::sqrt(m.V0X * m.V0X + m.V0Y * m.V0Y);
    m.OMEGA = 3 * massa * speed * pc::cos(m.ALFA0 + m.BETA0) / (massa * m.L);
}

}  // namespace rod
