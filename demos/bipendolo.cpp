// SPDX-License-Identifier: GPL-3.0-or-later
#include "demos/bipendolo.h"

#include "common/letters.h"

namespace demos {

using namespace platform;

// Draws one prepared model's curve segment by segment until a key is pressed, then offers another
// round. A round loads a model, finds its start point and repeats one step: evaluate at T, map to
// pixels, join to the previous point. These stages hand values on through members, so LEGGI must
// precede start(), and start() must precede the first step(). The benchmark entry follows the same
// order without the title, keys and pauses.
void Bipendolo::openScreen() {
    DGR = 9;
    MGR = 2;
    InitGraph(DGR, MGR, "");
    if (GraphResult() != grOk) Halt(1);
}

void Bipendolo::titleScreen() {
    ClearDevice();
    SetBkColor(1);
    SetTextJustify(1, 1);
    SetTextStyle(1, 0, 6);
    SetColor(14);
    Rectangle(4, 4, 636, 476);
    Rectangle(7, 7, 633, 473);
    SetColor(12);
    OutTextXY(320, 50, tr("BIPENDOLO"));
    SetTextStyle(1, 0, 4);
    SetColor(15);
    OutTextXY(280, 220, tr("Ci sono otto modelli"));
    OutTextXY(280, 280, tr("Quale vuoi vedere (1 - 8) :"));
}

// The loop ends only with VC from '1' to '8', so VC - '0' stays within the model numbers LEGGI
// accepts.
void Bipendolo::chooseModel() {
    // Every key is drawn at the same spot over the earlier ones; nothing is wiped.
    do {
        MoveTo(520, 280);
        VC = ReadKey();
        OutText(Text::fromChar(VC));
    } while (VC < '1' || VC > '8');
}

// At T = 0 the sines vanish, so only the C and E coefficients place the start: model 4 gives X =
// 80 * (2 + 0.65) = 212, hence column 461. T then moves to 0.1, so the first step draws a segment
// away from this point.
void Bipendolo::start() {
    T = 0;
    P1000();
    T = 0.1_ext;
    SX = 1;
    SY = 0.78_ext;
    ClearDevice();
    // The start point, mapped as P2000 maps every later one.
    X0 = X / 1.5_ext + 320;
    Y0 = Y / 1.5_ext + 300;
    X1 = rnd(SX * (X0 - W1) + V1);
    Y1 = rnd(SY * (Y0 - W3) + V3);
}

void Bipendolo::caption() {
    SetColor(3);
    SetTextStyle(1, 0, 2);
    OutTextXY(320, 450, tr("premere un tasto per interrompere"));
    SetColor(15);
}

void Bipendolo::openTrace(Whole model) {
    openScreen();
    LEGGI(model);
    start();
    caption();
}

// The time is a parameter because run() writes the first row when T is already 0.1, while R1 to Y
// still hold the motion at 0.
void Bipendolo::tableRow(Extended t, Extended x, Extended y) const {
    TableRow({{"t_model", t},
              {"r1", R1},
              {"r2", R2},
              {"s1", S1},
              {"s2", S2},
              {"t1", T1},
              {"t2", T2},
              {"x_model", X},
              {"y_model", Y},
              {"x2_px", x},
              {"y2_px", y}});
}

void Bipendolo::step() {
    P1000();
    P2000();
    if (TableWanted()) tableRow(T, X2, Y2);
    Line(low16(X1), low16(Y1), low16(X2), low16(Y2));
    X1 = X2;
    Y1 = Y2;
    T = T + 0.1_ext;
}

void Bipendolo::trace() {
    caption();
    do {
        step();
        Delay(20);
    } while (!KeyPressed());
}

bool Bipendolo::askAgain() {
    // KeyPressed leaves the key waiting; unless it is taken here, it would be read as the answer
    // below.
    CC = ReadKey();  // the key that stopped the trace
    SetColor(12);
    OutTextXY(310, 240, tr("stop"));
    SetColor(3);
    Bar(120, 430, 520, 470);  // in the solid white fill of a freshly opened screen
    OutTextXY(320, 445, tr("voui vederne un altro ? s/n"));
    const common::Letter yes = common::yesLetter(), no = common::noLetter();
    do {
        CC = ReadKey();
        OutTextXY(510, 445, Text::fromChar(CC));
    } while (!yes.is(CC) && !no.is(CC));
    Delay(500);
    return yes.is(CC);
}

void Bipendolo::run() {
    openScreen();
    do {
        titleScreen();
        chooseModel();
        Delay(500);
        LEGGI(static_cast<Whole>(VC - '0'));
        start();
        if (TableWanted())
            TableBegin("bipendolo",
                       {{"model", VC - '0'},
                        {"a1", A1},
                        {"a2", A2},
                        {"b1", B1},
                        {"b2", B2},
                        {"c1", C1},
                        {"c2", C2},
                        {"d1", D1},
                        {"d2", D2},
                        {"e1", E1},
                        {"e2", E2},
                        {"f1", F1},
                        {"f2", F2}});
        // The start point first: the motion at 0, where the curve begins.
        if (TableWanted()) tableRow(0, X1, Y1);
        trace();
        TableEnd();
    } while (askAgain());
    CloseGraph();
}

}  // namespace demos
