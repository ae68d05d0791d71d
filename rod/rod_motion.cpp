// SPDX-License-Identifier: GPL-3.0-or-later
#include "rod/rod_motion.h"

namespace rod {

using namespace platform;
using pc::add16;
using pc::add32;
using pc::mul16;
using pc::sub32;

void RodMotion::startOfMotion() {
    ALFA0 = R.TETA;
    BETA0 = R.BETA;
    LUN = mul16(2, R.LON);
    TEMPO = 0;
    XCENTRO = 50;
    YCENTRO = 100;
    L = LUN / 2;
    V0 = R.MV / R.MASSA;
    V0X = V0 * pc::cos(BETA0);
    V0Y = V0 * pc::sin(BETA0);
    // The blow's moment about the centre over the rod's inertia, MASSA·L·L/3 (3·DIST is formed
    // as a whole number).
    const Extended tripleDist = mul16(3, R.DIST);
    OMEGA = tripleDist * R.MV * pc::cos(ALFA0 + BETA0) / (R.MASSA * L * L);
    Q0X = rnd(R.MASSA * V0X);
    Q0Y = rnd(R.MASSA * V0Y);
}

void RodMotion::newFlight() {
    TEMPO = 0;
    ALFA0 = ALFAT;
    XCENTRO = XC;
    YCENTRO = YC;
    Q0X = rnd(R.MASSA * V0X);
    Q0Y = rnd(R.MASSA * V0Y);
}

// A rod that flies off with no key to stop it keeps going: V0X·TEMPO and the fall pass the
// 32-bit range after some hours of flight at the hardest blow. rnd then gives the nearest 32-bit
// limit and the sum with the start of the flight wraps around, so from there on the centre stays
// at one place at the far end of the range (a rod flown off to the right or down stays far to the
// left, or far up) and the ends turn around it, far from the floor row and the edge columns. Once
// the fall has passed the range, the rows are about 1.7e9 above the screen and their low 16 bits,
// at which the screen draws them, are near -2500: the rod is not seen. Nothing is undefined; the
// run goes on until a key.
void RodMotion::frameGeometry() {
    XC = add32(XCENTRO, rnd(V0X * TEMPO));
    YC = sub32(YCENTRO, rnd(-4.905_ext * TEMPO * TEMPO + V0Y * TEMPO));
    ALFAT = OMEGA * TEMPO + ALFA0;
    Extended sine, cosine;
    pc::sincos(ALFAT, sine, cosine);
    const Long s = rnd(L * sine);
    XIASTA = sub32(XC, s);
    XFASTA = add32(XC, s);
    // The whole model row is scaled, then rounded once.
    const Extended h = L * cosine;
    YIASTA = rnd((YC + h) * SCALA);
    YFASTA = rnd((YC - h) * SCALA);
}

void RodMotion::step(const std::function<void()>& frameStep) {
    YIPRIMA = YIASTA;
    YFPRIMA = YFASTA;
    frameGeometry();
    if (TableWanted())
        TableRow({{"tempo_s", TEMPO},
                  {"since_blow_s", stepsSinceBlow * R.INC},
                  {"xc_px", XC},
                  {"yc_model_px", YC},
                  {"alfat_rad", ALFAT},
                  {"xiasta_px", XIASTA},
                  {"yiasta_px", YIASTA},
                  {"xfasta_px", XFASTA},
                  {"yfasta_px", YFASTA},
                  {"v0x_px_s", V0X},
                  {"v0y_px_s", V0Y},
                  {"vy_px_s", V0Y - GRAV * TEMPO},
                  {"omega_rad_s", OMEGA},
                  {"q0x", Q0X},
                  {"q0y", Q0Y},
                  {"par_px", PAR},
                  {"bounce", 0}});
    frameStep();
    TEMPO = TEMPO + R.INC;
    stepsSinceBlow = add32(stepsSinceBlow, 1);
}

// An end touches the floor row when a step takes it from above the row to the row or below it,
// however far it moves in the step: a rod that falls fast, or turns fast, meets the floor as
// surely as a slow one. The first contact is at PAVIMENTO; each bounce moves the floor two rows
// down, so that the end that has just bounced does not meet it again at once, and the floor
// comes back to PAVIMENTO as soon as a step begins with the centre above ALTO. The test at the
// top of the outer repetition looks at the same last step, and the step before it, as the test
// that ended the repetition before it; an end that lands exactly on the row is seen at the same
// step as by an exact test.
void RodMotion::run(const std::function<void()>& frameStep, const std::function<bool()>& keyTest) {
    // The first step of a run comes from above the floor: the ends start above every row.
    YIASTA = SOPRA;
    YFASTA = SOPRA;
    do {
        step(frameStep);
    } while (!(keyTest() || firstEndTouches(PAVIMENTO) || secondEndTouches(PAVIMENTO) || XC == BORDO1));

    PAR = PAVIMENTO;
    do {
        if (secondEndTouches(PAR) || firstEndTouches(PAR)) {
            TableAmend("bounce", 1);  // the step just made decided it
            bounceStep(*this);
            PAR = add16(PAR, 2);
        }
        do {
            if (YC < ALTO) PAR = PAVIMENTO;
            step(frameStep);
        } while (!(keyTest() || firstEndTouches(PAR) || secondEndTouches(PAR) || XC == BORDO2));
    } while (!(keyTest() || XC == BORDO2));
}

}  // namespace rod
