// SPDX-License-Identifier: GPL-3.0-or-later
#include "demos/elica.h"

#include "common/inserisci.h"
#include "common/letters.h"
#include "common/pages.h"

namespace demos {

using namespace platform;
using common::INSERISCI;

namespace {
// Animates a point carried by two linked arms whose common centre climbs as they turn, then draws
// the whole path over the last frame. A round takes three values from the form, turns them into
// whole-number settings and a frame count, and draws frames alternately on two pages until the
// count is reached or a key is pressed. I, J and the page pair are shared between these stages, so
// startAnimation() must run before the first frame(), and the trajectory needs the number of
// frames really drawn.
constexpr Extended kTwoPi = 2 * pc::kPi;
}  // namespace

void Elica::openScreen() {
    DGR = 4;
    MGR = 1;
    InitGraph(DGR, MGR, "");
    if (GraphResult() != grOk) Halt(1);
    SetBkColor(1);
}

// The three axes and the two wheels where they start: in the picture before the animation, and
// under each of its frames.
void Elica::axesAndWheels() {
    Line(320, 175, 320, 50);
    Line(320, 175, 480, 310);
    Line(320, 175, 160, 310);
    Circle(320, 254, 70);
    Circle(390, 254, 35);
}

void Elica::staticPicture() {
    // Both page settings return to 0 so that the form is drawn in view, whichever page the last
    // animation ended on.
    SetActivePage(0);
    SetVisualPage(0);
    ClearDevice();
    axesAndWheels();
    // The arms at angle 0: the joint at 320 + 70 = 390 and the tip at 390 + 35 = 425, as frame()
    // computes them for I = 0.
    Line(320, 254, 390, 254);
    Line(390, 254, 425, 254);
    Rectangle(7, 13, 275, 190);
}

void Elica::form() {
    SetTextStyle(1, 0, 1);
    OutTextXY(9, 21, tr("Ampiezza del passo : "));
    OutTextXY(9, 39, tr("  ( da 20 a 100 )    "));
    INSERISCI(P, 20, 100, 27, 3, 1);
    OutTextXY(9, 80, tr("N° giri dell'elica : "));
    OutTextXY(9, 98, tr("  ( da 1 a 7 )       "));
    INSERISCI(GIRI, 1, 7, 27, 7, 1);
    OutTextXY(9, 132, tr("Vel. ang. II° ruota : "));
    OutTextXY(9, 150, tr("  ( da -7 a 7 )       "));
    INSERISCI(V, -7, 7, 27, 11, 1);
}

void Elica::startAnimation() {
    // The pitch and the velocity ratio as whole numbers, and the number of frames.
    PASSO = static_cast<Whole>(rnd(P));
    W = static_cast<Whole>(rnd(V));
    Z = 0.01_ext;
    I = 0;
    // At 0.01 radians a frame, a turn takes about 628.3 frames, so 631 slightly overshoots it.
    // Three turns give 1893 frames; two give 1262, lowered to 1261.
    J = static_cast<Whole>(rnd(GIRI * 631));
    if (J % 2 == 0) J = static_cast<Whole>(J - 1);  // always odd
    ZERO = 0;
    UNO = 1;
}

void Elica::openAnimation(Real pitch, Real turns, Real ratio) {
    openScreen();
    P = pitch;
    GIRI = turns;
    V = ratio;
    startAnimation();
}

// The flip comes first, so a finished picture is shown only when the next frame begins, and the
// last one drawn stays on the hidden page UNO.
void Elica::frame() {
    common::flipPages(ZERO, UNO);
    ClearDevice();
    SetColor(15);
    axesAndWheels();
    // The centre rises PASSO pixels a turn; each joint is rounded before the next is added.
    const Extended yc = 254 - PASSO * Z * I / kTwoPi;
    YC = static_cast<Whole>(rnd(yc));
    XC = 320;
    // Both angles are measured from the horizontal, not one from the other: with W = 1 the arms
    // stay in line, with W = 0 the second always points right.
    const Extended a1 = Z * I, a2 = W * Z * I;
    Extended s1, c1, s2, c2;
    pc::sincos(a1, s1, c1);
    pc::sincos(a2, s2, c2);
    // The vertical radii 54 and 27 are 70 and 35 flattened in the same proportion, since pixels at
    // 640 x 350 are taller than they are wide.
    const Extended xr1 = XC + 70 * c1, yr1 = YC + 54 * s1;
    XR1 = static_cast<Whole>(rnd(xr1));
    YR1 = static_cast<Whole>(rnd(yr1));
    const Extended xr2 = XR1 + 35 * c2, yr2 = YR1 + 27 * s2;
    XR2 = static_cast<Whole>(rnd(xr2));
    YR2 = static_cast<Whole>(rnd(yr2));
    if (TableWanted())
        TableRow({{"i_frames", I},
                  {"theta1_rad", a1},
                  {"theta2_rad", a2},
                  {"xc_px", XC},
                  {"yc_px", YC},
                  {"xr1_px", XR1},
                  {"yr1_px", YR1},
                  {"xr2_px", XR2},
                  {"yr2_px", YR2},
                  {"yc_exact_px", yc},
                  {"xr1_exact_px", xr1},
                  {"yr1_exact_px", yr1},
                  {"xr2_exact_px", xr2},
                  {"yr2_exact_px", yr2}});
    Circle(XC, YC, 70);
    Circle(XR1, YR1, 35);
    Line(XC, YC, XR1, YR1);
    Line(XR1, YR1, XR2, YR2);
    // The sides of the cylinder, at 320 - 70 and 320 + 70, grow from the base to the current
    // height.
    Line(250, 254, 250, YC);
    Line(390, 254, 390, YC);
    I = static_cast<Whole>(I + 1);
    APP = I;
    SetColor(13);
    Rectangle(4, 4, 636, 346);
    Rectangle(7, 7, 633, 343);
}

void Elica::animate() {
    do {
        frame();
        PaceFrame();
        if (KeyPressed()) {
            CC = ReadKey();
            // Ends the loop early; the true number of frames drawn survives in APP.
            I = J;
        }
    } while (I != J);
}

void Elica::equations() {
    SetColor(15);
    Rectangle(400, 13, 633, 140);
    OutTextXY(410, 15, tr("     TRAIETTORIA"));
    SetTextStyle(1, 0, 9);
    OutTextXY(410, 25, "{ ");
    SetTextStyle(1, 0, 1);
    OutTextXY(430, 40, "x = R * cos(Θt)");
    OutTextXY(430, 70, tr("y = R * sen(Θt)"));
    OutTextXY(430, 100, "z = ----- Θt");
    OutTextXY(475, 88, tr("passo"));
    OutTextXY(485, 112, "2π");
}

// For n = 1 and W = 3 the column sum is about 424.98, giving 424 here but 425 in the animation.
void Elica::pointAt(Whole n, Whole& x, Whole& y) const {
    // The whole sum is truncated once, where the animation rounds joint by joint.
    x = static_cast<Whole>(trunc(70 * pc::cos(Z * n) + 320 + 35 * pc::cos(W * Z * n)));
    y = static_cast<Whole>(trunc(54 * pc::sin(Z * n) + 254 + 27 * pc::sin(W * Z * n) - PASSO * Z * n / kTwoPi));
}

// Reuses J as its counter and so destroys the frame count, which startAnimation() sets again for
// the next round. The path stops at I - 1, the last frame drawn.
void Elica::trajectory() {
    SetColor(13);
    pointAt(0, XR1, YR1);
    for (J = 0; J <= I - 1; J = static_cast<Whole>(J + 1)) {
        pointAt(J, XR2, YR2);
        Line(XR1, YR1, XR2, YR2);
        XR1 = XR2;
        YR1 = YR2;
    }
}

void Elica::run() {
    openScreen();
    for (;;) {
        staticPicture();
        form();
        if (TableWanted()) TableBegin("elica", {{"pitch_px", P}, {"turns", GIRI}, {"ratio", V}});
        startAnimation();
        animate();
        TableEnd();
        // Undoes the jump to J made when a key stopped the animation.
        I = APP;
        // UNO is still the active page, so showing it reveals the last frame and lets the
        // equations and the path appear as they are drawn.
        SetVisualPage(static_cast<Word>(UNO));
        equations();
        trajectory();
        CC = ReadKey();  // a look at the picture, then any key
        SetFillStyle(1, 15);
        Bar(80, 280, 560, 340);
        SetColor(12);
        Rectangle(82, 282, 558, 338);
        OutTextXY(200, 300, tr("Vuoi continuare ? (s/n) "));
        SetColor(15);
        const common::Letter yes = common::yesLetter(), no = common::noLetter();
        do {
            CC = ReadKey();
        } while (!yes.is(CC) && !no.is(CC));
        if (no.is(CC)) break;
    }
    CC = ReadKey();
    CloseGraph();
}

}  // namespace demos
