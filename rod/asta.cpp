// SPDX-License-Identifier: GPL-3.0-or-later
#include "rod/asta.h"

#include "common/letters.h"
#include "common/pages.h"
#include "rod/dati.h"

namespace rod {

using namespace platform;

void Asta::openRodScreen() {
    // As on the PC, the result is not tested: this pair was open a moment before, in DATI.
    InitGraph(DGR, MGR, "");
    SetColor(11);
    SetWriteMode(3);
    SetLineStyle(0, 1, 3);
    SetActivePage(static_cast<Word>(ZERO));
    if (VECCHI) SetVisualPage(static_cast<Word>(UNO));
    else SetVisualPage(static_cast<Word>(ZERO));
    ClearDevice();
}

void Asta::drawStep() {
    Line(low16(M.XIASTA), low16(M.YIASTA), low16(M.XFASTA), low16(M.YFASTA));
    if (TRAIETTA) {
        // On both pages, so that the trail stays whichever page is on view; the centre's row is
        // truncated, not rounded.
        const Whole yc = low16(trunc(M.YC * RodMotion::SCALA));
        for (const Whole page : {UNO, ZERO}) {
            SetActivePage(static_cast<Word>(page));
            PutPixel(low16(M.XC), yc, 2);
            PutPixel(low16(M.XFASTA), low16(M.YFASTA), 12);
            PutPixel(low16(M.XIASTA), low16(M.YIASTA), 12);
        }
    }
    if (QUANTITA) {
        SetColor(14);
        SetLineStyle(0, 1, 1);
        // The momentum at this instant: MASSA·V0X across, MASSA·V0Y less MASSA·GRAV·TEMPO up,
        // one pixel per kg·m/s, scaled like every row.
        XIMOTO = M.XC;
        YIMOTO = rnd(M.YC * RodMotion::SCALA);
        XFMOTO = pc::add32(M.XC, M.Q0X);
        YFMOTO = rnd((pc::sub32(M.YC, M.Q0Y) + R.MASSA * RodMotion::GRAV * M.TEMPO) * RodMotion::SCALA);
        Line(low16(XIMOTO), low16(YIMOTO), low16(XFMOTO), low16(YFMOTO));
        SetColor(11);
        SetLineStyle(0, 1, 3);
    }
    if (VECCHI) {
        // Show the page just drawn; on the other one, draw the rod of the step before again,
        // which removes it (lines combine by exclusive-or).
        common::flipPages(UNO, ZERO);
        Line(low16(XIVASTA), low16(YIVASTA), low16(XFVASTA), low16(YFVASTA));
        if (QUANTITA) {
            SetColor(14);
            SetLineStyle(0, 1, 1);
            Line(low16(XIVMOTO), low16(YIVMOTO), low16(XFVMOTO), low16(YFVMOTO));
            SetColor(11);
            SetLineStyle(0, 1, 3);
            XIVMOTO = XIMOTO;
            YIVMOTO = YIMOTO;
            XFVMOTO = XFMOTO;
            YFVMOTO = YFMOTO;
        }
        XIVASTA = M.XIASTA;
        YIVASTA = M.YIASTA;
        XFVASTA = M.XFASTA;
        YFVASTA = M.YFASTA;
    }
}

void Asta::frameStep() {
    drawStep();
    // The steps follow each other at the frame rate, not as fast as the machine can go.
    PaceFrame();
}

void Asta::startFlight() {
    const common::Letter yes = common::yesLetter();
    VECCHI = !yes.is(R.VECCHIO);
    QUANTITA = yes.is(R.QUANTITAO);
    TRAIETTA = yes.is(R.TRAIETTAO);
    ZERO = 0;
    UNO = 1;
    openRodScreen();
    XIVASTA = YIVASTA = XFVASTA = YFVASTA = -1;
    XIVMOTO = YIVMOTO = XFVMOTO = YFVMOTO = -1;
    M.startOfMotion();
}

void Asta::openFlight(const RodProblem& problem) {
    DGR = 4;
    MGR = 1;
    R = problem;
    startFlight();
}

void Asta::step() {
    M.step([this] { drawStep(); });
}

void Asta::run() {
    DGR = 4;
    MGR = 1;
    R = RodProblem{};  // nothing is remembered from an earlier run
    Dati(R, DGR, MGR, ZERO, UNO).run();
    startFlight();
    const auto yes = [letter = common::yesLetter()](char c) { return letter.is(c) ? 1 : 0; };
    if (TableWanted())
        TableBegin("asta",
                   {{"lon_cm", R.LON},
                    {"dist_cm", R.DIST},
                    {"teta_rad", R.TETA},
                    {"beta_rad", R.BETA},
                    {"massa_kg", R.MASSA},
                    {"mv_kg_m_s", R.MV},
                    {"inc_s", R.INC},
                    {"all_frames", yes(R.VECCHIO)},
                    {"momentum_shown", yes(R.QUANTITAO)},
                    {"trail_shown", yes(R.TRAIETTAO)}});
    M.run([this] { frameStep(); }, [] { return KeyPressed(); });
    TableEnd();
    CC = ReadKey();
    CloseGraph();
}

}  // namespace rod
