// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/maschera.h"

#include "demos/bipendolo.h"
#include "demos/elica.h"
#include "demos/rotazioni.h"
#include "rod/asta.h"

namespace shell {

using namespace platform;

// Sets the whole graphics state anew at each showing, and leaves colour 14, size 3 and left,
// mid-height justification in force for the key that choose() echoes.
void Maschera::draw() {
    DGR = 9;
    MGR = 2;
    InitGraph(DGR, MGR, "");
    if (GraphResult() != grOk) Halt(1);

    SetBkColor(5);
    ClearDevice();

    SetColor(15);
    // Thick lines for the frame, whose corners are cut by 73 pixels each way (77 - 4, 636 - 563).
    SetLineStyle(0, 0, 3);
    Line(77, 4, 563, 4);
    Line(563, 4, 636, 77);
    Line(636, 77, 636, 403);
    Line(636, 403, 563, 476);
    Line(563, 476, 77, 476);
    Line(77, 476, 4, 403);
    Line(4, 403, 4, 77);
    Line(4, 77, 77, 4);
    Rectangle(7, 7, 633, 473);
    SetLineStyle(0, 0, 1);
    Circle(26, 26, 15);
    Circle(614, 454, 15);
    Circle(614, 26, 15);
    Circle(26, 454, 15);

    SetColor(14);
    SetTextStyle(1, 0, 5);
    SetTextJustify(1, 2);
    OutTextXY(320, 20, tr("I N D I C E"));
    SetTextJustify(0, 1);
    OutTextXY(40, 140, tr("1 - Rotazioni accoppiate "));
    OutTextXY(40, 200, tr("2 - Elica cilindrica "));
    OutTextXY(40, 260, tr("3 - Bipendolo smorzato "));
    OutTextXY(40, 320, tr("4 - Colpo all'asta "));
    SetTextStyle(1, 0, 3);
    OutTextXY(150, 420, tr("Inserisci la scelta (0 = uscita) : "));
}

// Any key is echoed, but only '0' to '4' ends the loop, so run() needs no default case.
void Maschera::choose() {
    do {
        CC = ReadKey();
        // Solid fill in the background colour wipes the previous key before the new one is
        // written.
        SetFillStyle(1, 5);
        Bar(510, 410, 540, 435);
        OutTextXY(520, 420, Text::fromChar(CC));
        Delay(500);
    } while (CC < '0' || CC > '4');
}

void Maschera::run() {
    // Every return from a demonstration is a fresh start of the index.
    for (;;) {
        draw();
        choose();
        // Each demonstration is a temporary that dies with its statement, so a second visit starts
        // from a new object.
        switch (CC) {
        case '0': return;
        case '1': demos::Rotazioni().run(); break;
        case '2': demos::Elica(CC).run(); break;
        case '3': demos::Bipendolo().run(); break;
        case '4': rod::Asta().run(); break;
        }
    }
}

}  // namespace shell
