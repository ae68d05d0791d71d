// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/rigidi.h"

#include <string>

namespace shell {

using namespace platform;

// --- ELLISSI ------------------------------------------------------------------------------------

void Rigidi::Ellissi::punto() {
    // A = 0 is never passed. Its only abscissa is then I = 0, where B·I / A is 0 for every other A:
    // that limit is taken (Z = B², the two ends of the second axis) instead of dividing 0 by 0.
    const Extended q = A == 0 ? Extended(0) : B * I / A;
    Z = B * B - q * q;
    Y1 = pc::sqrt(Z.value());
    Y2 = -pc::sqrt(Z.value());
    // Sine and cosine are taken anew in every term and each sum is rounded once, left to right:
    // near a half pixel the last bits decide which pixel is set.
    XR1 = rnd(I * pc::cos(ALFA.value()) + Y1 * pc::sin(ALFA.value()) + X);
    YR1 = rnd((-I) * pc::sin(ALFA.value()) + Y1 * pc::cos(ALFA.value()) + Y);
    XR2 = rnd(I * pc::cos(ALFA.value()) + Y2 * pc::sin(ALFA.value()) + X);
    YR2 = rnd((-I) * pc::sin(ALFA.value()) + Y2 * pc::cos(ALFA.value()) + Y);
}

Rigidi::Ellissi::Punti Rigidi::Ellissi::punti(Whole i) {
    I = i;
    punto();
    return {XR1, YR1, XR2, YR2};
}

// The sweeps are the old counted loops: the bounds are taken once, and a key sets I to the last
// value, so the loop ends after the point in hand (and no bound of 32767 can overrun).
void Rigidi::Ellissi::run() {
    CONT = static_cast<Whole>(trunc(A));
    const auto first = static_cast<Whole>(-CONT);

    if (first <= CONT) {
        for (I = first;; I = static_cast<Whole>(I + 1)) {
            punto();
            PutPixel(low16(XR1), low16(YR1), 8);
            PutPixel(low16(XR2), low16(YR2), 8);
            if (KeyPressed()) I = CONT;
            if (I == CONT) break;
        }
    }

    for (J = 11; J <= 27; J = static_cast<Whole>(J + 1)) {
        // Out along the Y1 half slowly enough to watch, back along the Y2 half at once.
        if (first <= CONT) {
            for (I = first;; I = static_cast<Whole>(I + 1)) {
                punto();
                PutPixel(low16(XR1), low16(YR1), static_cast<Word>(J));
                Delay(20);
                if (KeyPressed()) I = CONT;
                if (I == CONT) break;
            }
        }
        CONT1 = static_cast<Whole>(-CONT);
        if (CONT >= CONT1) {
            for (I = CONT;; I = static_cast<Whole>(I - 1)) {
                punto();
                PutPixel(low16(XR2), low16(YR2), static_cast<Word>(J));
                if (KeyPressed()) I = CONT1;
                if (I == CONT1) break;
            }
        }
    }
    // A key that cut the tracing short stays in the buffer: it is the one that leaves the page.
}

// --- RIGIDI -------------------------------------------------------------------------------------

void Rigidi::opening() {
    DetectGraph(DGR, MGR);
    InitGraph(DGR, MGR, "");
    EE = GraphResult();
    const std::string message = GraphErrorMsg(EE);
    if (message != GraphErrorMsg(grOk)) Halt(1);
}

void Rigidi::titlePage() {
    SetBkColor(1);
    SetColor(14);
    SetFillStyle(4, 14);
    Bar3D(40, 32, 580, 36, 3, true);
    Bar3D(40, 37, 50, 448, 3, true);
    Bar3D(570, 37, 580, 448, 3, true);
    Bar3D(51, 444, 569, 448, 3, true);

    SetColor(11);
    SetTextStyle(1, 0, 4);
    SetTextJustify(1, 1);
    OutTextXY(310, 100, tr("C O M P O S I Z I O N E  DI"));
    SetTextStyle(1, 0, 7);
    SetTextJustify(1, 1);
    OutTextXY(310, 240, tr("MOTI RIGIDI"));

    // The fixed axes, then the moving ones.
    MoveTo(280, 300);
    LineTo(280, 380);
    LineTo(250, 430);
    MoveTo(280, 380);
    LineTo(360, 380);
    MoveTo(340, 320);
    LineTo(370, 330);
    MoveTo(340, 320);
    LineTo(330, 350);
    MoveTo(340, 320);
    LineTo(360, 300);

    SetTextStyle(1, 0, 3);
    OutTextXY(270, 370, "Ω");
    OutTextXY(330, 315, "O");

    SetColor(14);
    SetTextStyle(1, 0, 2);
    OutTextXY(310, 455, tr("premere un tasto per proseguire "));

    Ellissi(360, 330, -1.046666_ext, 16, 8).run();
}

void Rigidi::credits() {
    ClearDevice();
    SetBkColor(1);
    SetTextStyle(1, 0, 5);
    SetColor(15);
    Rectangle(4, 4, 636, 476);
    Rectangle(7, 7, 633, 473);

    SetColor(26);  // handed over as it stands: the adapter shows it as light green
    OutTextXY(310, 120, tr("Lavoro realizzato da: "));
    Line(85, 145, 505, 145);
    SetTextJustify(0, 1);
    OutTextXY(150, 220, tr("PRIMO AUTORE"));
    OutTextXY(150, 310, tr("SECONDO AUTORE"));

    SetTextStyle(1, 0, 2);
    SetColor(11);
    OutTextXY(130, 455, tr("premere un tasto per proseguire "));
}

void Rigidi::waitForKey() {
    do {
    } while (!KeyPressed());
    X = ReadKey();
}

void Rigidi::run() {
    opening();
    titlePage();
    waitForKey();
    credits();
    waitForKey();
    CloseGraph();
}

}  // namespace shell
