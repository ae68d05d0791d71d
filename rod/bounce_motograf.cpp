// The rod's bounce rule of this program: the end that touches the floor has its velocity
// reversed, and the turning rate is taken from the energy that is left.
#include <cmath>
#include <numbers>

#include "rod/rod_motion.h"

namespace rod {

namespace {
constexpr long double kPi = std::numbers::pi_v<long double>;
}  // namespace

void bounceStep(RodMotion& m) {
    using platform::rnd;
    const long double g = RodMotion::GRAV;
    const long double turn = m.OMEGA;  // of the flight that ends
    // The velocity of the end at the contact: the centre's, at the time the contact was seen,
    // plus the turning. The vertical part is reversed.
    m.V0Y = -((m.V0Y - g * m.TEMPO) + turn * m.L * std::cos(kPi - m.ALFAT));
    m.V0X = m.V0X + turn * m.L * std::sin(kPi - m.ALFAT);
    m.VFQUADRO = m.V0Y * m.V0Y + m.V0X * m.V0X;

    m.TEMPO = 0;
    m.ALFA0 = m.ALFAT;
    m.XCENTRO = m.XC;
    m.YCENTRO = m.YC;
    m.Q0X = rnd(m.R.MASSA * m.V0X);
    m.Q0Y = rnd(m.R.MASSA * m.V0Y);

    // What the new flight's speed does not carry of the energy turns the rod (V0 is the speed
    // the blow gave). The balance can come out negative; its size is taken.
    const long double massa = m.R.MASSA;
    const long double mll = massa * m.L * m.L;  // three times the rod's inertia
    const long double energy = massa / 2 * (m.V0 * m.V0 - m.VFQUADRO) + mll * 1.5L * turn * turn + massa * g;
    m.OMEGA = std::sqrt(std::fabs(6 / mll * energy));
}

}  // namespace rod
