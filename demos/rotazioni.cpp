// SPDX-License-Identifier: GPL-3.0-or-later
#include "demos/rotazioni.h"

#include "common/inserisci.h"
#include "common/letters.h"
#include "common/pages.h"

namespace demos {

using namespace platform;
using common::INSERISCI;

// Draws a chain of three rotating arms from nine typed numbers, then the path its tip followed.
// run() repeats the form until no correction is wanted, setUpAnimation() turns the typed values
// into pixels and radians and captures the circles, frame() is called until a key arrives, and
// trajectory() retraces the frames counted in T. openAnimation() joins the same route after the
// form. The order matters: derive() overwrites the phases in place, and frame() needs the pictures
// already taken.
void Rotazioni::openScreen() {
    DGR = 9;
    MGR = 1;
    InitGraph(DGR, MGR, "");
    if (GraphResult() != grOk) Halt(1);
    SetBkColor(5);
}

void Rotazioni::form() {
    Rectangle(4, 4, 636, 220);
    OutTextXY(9, 21, tr("Velocità angolare w1: "));
    OutTextXY(9, 39, tr("  ( da -0.9 a 0.9 )   "));
    INSERISCI(W1, -0.9_ext, 0.9_ext, 27, 3, 5);
    OutTextXY(270, 21, tr("Angolo di fase : "));
    OutTextXY(270, 39, tr("( da 0 a 2 )   "));
    INSERISCI(ALFA1, 0, 2, 54, 3, 5);
    OutTextXY(450, 21, tr("  Raggio R1: "));
    OutTextXY(450, 39, tr("  ( da 0 a 100 )   "));
    INSERISCI(RA1, 0, 100, 75, 3, 5);

    OutTextXY(9, 90, tr("Velocità angolare w2: "));
    OutTextXY(9, 108, tr(" ( da -0.9 a 0.9 )    "));
    INSERISCI(W2, -0.9_ext, 0.9_ext, 27, 8, 5);
    OutTextXY(270, 90, tr("Angolo di fase : "));
    OutTextXY(270, 108, tr("( da 0 a 2 )   "));
    INSERISCI(ALFA2, 0, 2, 54, 8, 5);
    OutTextXY(450, 90, tr("  Raggio R2: "));
    OutTextXY(450, 108, tr(" ( da 0 a 50 )    "));
    INSERISCI(RA2, 0, 50, 75, 8, 5);

    OutTextXY(9, 160, tr("Velocità angolare w3: "));
    OutTextXY(9, 178, tr(" ( da -0.9 a 0.9 )    "));
    INSERISCI(W3, -0.9_ext, 0.9_ext, 27, 13, 5);
    OutTextXY(270, 160, tr("Angolo di fase : "));
    OutTextXY(270, 178, tr("( da 0 a 2 )   "));
    INSERISCI(ALFA3, 0, 2, 54, 13, 5);
    OutTextXY(450, 160, tr("  Raggio R3: "));
    OutTextXY(450, 178, tr("  ( da 0 a 50 )    "));
    INSERISCI(RA3, 0, 50, 75, 13, 5);
}

// Bar() fills with the current fill style, which run() sets beforehand. The drawing colour is left
// at 11, and the animation is then drawn in it.
void Rotazioni::question(const char* text) {
    Bar(80, 280, 560, 340);
    SetColor(12);
    Rectangle(82, 282, 558, 338);
    OutTextXY(200, 300, text);
    SetColor(11);
}

bool Rotazioni::answer() {
    const common::Letter yes = common::yesLetter(), no = common::noLetter();
    do {
        CC = ReadKey();
    } while (!yes.is(CC) && !no.is(CC));
    return yes.is(CC);
}

void Rotazioni::derive() {
    RAG1 = static_cast<Whole>(rnd(RA1));
    RAG2 = static_cast<Whole>(rnd(RA2));
    RAG3 = static_cast<Whole>(rnd(RA3));
    ALFA1 = ALFA1 * pc::kPi;
    ALFA2 = ALFA2 * pc::kPi;
    ALFA3 = ALFA3 * pc::kPi;
    // Vertical lengths are 78% of the horizontal ones because pixels are taller than wide in this
    // 640x350 mode: a length of 100 gives R1X = 100 and R1Y = 78. The largest product, 7800, fits
    // in 16 bits.
    R1X = RAG1;
    R2X = RAG2;
    R3X = RAG3;
    // The product with 78 is a whole-number product; the division by 100 is a real one.
    R1Y = static_cast<Whole>(rnd(pc::mul16(RAG1, 78) / 100.0_ext));
    R2Y = static_cast<Whole>(rnd(pc::mul16(RAG2, 78) / 100.0_ext));
    R3Y = static_cast<Whole>(rnd(pc::mul16(RAG3, 78) / 100.0_ext));
    T = 0;
}

void Rotazioni::takeCirclePictures() {
    SetVisualPage(1);
    SetActivePage(0);
    ClearDevice();
    struct Arm {
        Whole r;
        ImageBuffer& picture;
    };
    // Arm holds a reference to the buffer, so the allocation reaches P1, P2 and P3 although the
    // loop variable is a copy.
    for (Arm arm : {Arm{RAG1, P1}, Arm{RAG2, P2}, Arm{RAG3, P3}}) {
        const Whole r = arm.r;
        Circle(320, 175, static_cast<Word>(r));
        // The box is a square centred on the circle: r = 50 takes columns 270 to 370 and rows 125
        // to 225. frame() relies on that centring when it subtracts the radius.
        SIZE = ImageSize(static_cast<Whole>(320 - r), static_cast<Whole>(175 - r), static_cast<Whole>(320 + r),
                         static_cast<Whole>(175 + r));
        GetMem(arm.picture, SIZE);
        GetImage(static_cast<Whole>(320 - r), static_cast<Whole>(175 - r), static_cast<Whole>(320 + r),
                 static_cast<Whole>(175 + r), arm.picture);
        ClearDevice();
    }
}

void Rotazioni::setUpAnimation() {
    // The run's table, with what was typed (the phases in multiples of pi, as typed).
    if (TableWanted())
        TableBegin("rotazioni",
                   {{"w1_rad_frame", W1},
                    {"phase1_pi", ALFA1},
                    {"r1_px", RA1},
                    {"w2_rad_frame", W2},
                    {"phase2_pi", ALFA2},
                    {"r2_px", RA2},
                    {"w3_rad_frame", W3},
                    {"phase3_pi", ALFA3},
                    {"r3_px", RA3}});
    // Has to come after the table header above, which records the phases before they become
    // radians.
    derive();
    takeCirclePictures();
    ZERO = 0;
    UNO = 1;
}

void Rotazioni::openAnimation(const TypedArm& a1, const TypedArm& a2, const TypedArm& a3) {
    openScreen();
    SetColor(11);
    W1 = a1.w, ALFA1 = a1.alfa, RA1 = a1.ra;
    W2 = a2.w, ALFA2 = a2.alfa, RA2 = a2.ra;
    W3 = a3.w, ALFA3 = a3.alfa, RA3 = a3.ra;
    setUpAnimation();
}

void Rotazioni::frame() {
    common::flipPages(ZERO, UNO);
    ClearDevice();
    // Each joint is rounded to a pixel before the next arm is added to it.
    const Extended t = T;
    // The three angles are all measured from the horizontal, not from the preceding arm. With W1 =
    // 0.1 and ALFA1 = 1.5708, frame 10 gives a1 = 2.5708.
    const Extended a1 = W1 * t + ALFA1, a2 = W2 * t + ALFA2, a3 = W3 * t + ALFA3;
    Extended s1, c1, s2, c2, s3, c3;
    pc::sincos(a1, s1, c1);
    pc::sincos(a2, s2, c2);
    pc::sincos(a3, s3, c3);
    const Extended xo1 = R1X * c1 + 320, yo1 = R1Y * s1 + 175;
    XO1 = static_cast<Whole>(rnd(xo1));
    YO1 = static_cast<Whole>(rnd(yo1));
    const Extended x = XO1 + R2X * c2, y = YO1 + R2Y * s2;
    X = static_cast<Whole>(rnd(x));
    Y = static_cast<Whole>(rnd(y));
    const Extended xo2 = X + R3X * c3, yo2 = Y + R3Y * s3;
    XO2 = static_cast<Whole>(rnd(xo2));
    YO2 = static_cast<Whole>(rnd(yo2));
    // The exact columns are unrounded but still start from the rounded joint before them, so they
    // can differ from what frameAt() gives.
    if (TableWanted())
        TableRow({{"t_frames", t},
                  {"theta1_rad", a1},
                  {"theta2_rad", a2},
                  {"theta3_rad", a3},
                  {"xo1_px", XO1},
                  {"yo1_px", YO1},
                  {"x_px", X},
                  {"y_px", Y},
                  {"xo2_px", XO2},
                  {"yo2_px", YO2},
                  {"xo1_exact_px", xo1},
                  {"yo1_exact_px", yo1},
                  {"x_exact_px", x},
                  {"y_exact_px", y},
                  {"xo2_exact_px", xo2},
                  {"yo2_exact_px", yo2}});
    // Mode 2 combines the picture with the screen by OR, so the empty part of the square does not
    // erase arms or circles already drawn.
    PutImage(static_cast<Whole>(320 - RAG1), static_cast<Whole>(175 - RAG1), P1, 2);
    Line(320, 175, XO1, YO1);
    PutImage(static_cast<Whole>(XO1 - RAG2), static_cast<Whole>(YO1 - RAG2), P2, 2);
    Line(XO1, YO1, X, Y);
    // With the longest arms the form accepts, 100, 50 and 50, this square stays between rows 8 and
    // 342, inside the 350 lines of the screen.
    PutImage(static_cast<Whole>(X - RAG3), static_cast<Whole>(Y - RAG3), P3, 2);
    Line(X, Y, XO2, YO2);
    // T ends up as the number of frames drawn, the last of them being T - 1.
    T = pc::add32(T, 1);
}

void Rotazioni::animate() {
    bool stop = false;
    do {
        frame();
        PaceFrame();
        // The key is not taken here but stays in the buffer for run() to read. The test follows
        // the frame, so at least one is drawn.
        stop = KeyPressed();
    } while (!stop);
}

void Rotazioni::frameAt(Extended n, Extended& x, Extended& y) const {
    // The whole sum is rounded once, unlike the joints of the animation.
    x = R1X * pc::cos(W1 * n + ALFA1) + 320 + R2X * pc::cos(W2 * n + ALFA2) + R3X * pc::cos(W3 * n + ALFA3);
    y = R1Y * pc::sin(W1 * n + ALFA1) + 175 + R2Y * pc::sin(W2 * n + ALFA2) + R3Y * pc::sin(W3 * n + ALFA3);
}

void Rotazioni::trajectory() {
    Extended x, y;
    frameAt(0, x, y);
    XA = static_cast<Whole>(rnd(x));
    YA = static_cast<Whole>(rnd(y));
    SetColor(14);
    // Five frames leave T = 5 and give four segments; a single frame leaves nothing to join.
    for (I = 1; I <= T - 1; ++I) {
        frameAt(static_cast<Extended>(I), x, y);
        X = static_cast<Whole>(rnd(x));
        Y = static_cast<Whole>(rnd(y));
        Line(XA, YA, X, Y);
        XA = X;
        YA = Y;
    }
}

void Rotazioni::run() {
    openScreen();
    bool again = true;
    while (again) {
        ClearDevice();
        SetColor(11);
        SetTextStyle(1, 0, 1);
        // The form, until the answer to the correction question is no; a correction enters all
        // nine fields again over the same screen.
        do {
            form();
            SetFillStyle(1, 15);
            question(tr("Vuoi correggere ? (s/n) "));
        } while (answer());
        setUpAnimation();
        animate();
        TableEnd();
        // Taken out here, or answer() below would read it as the reply.
        CC = ReadKey();  // the key that stopped the animation
        SetVisualPage(static_cast<Word>(UNO));
        trajectory();
        question(tr("Vuoi continuare ? (s/n) "));
        FreeMem(P1);
        FreeMem(P2);
        FreeMem(P3);
        again = answer();
    }
    CC = ReadKey();
    CloseGraph();
}

}  // namespace demos
