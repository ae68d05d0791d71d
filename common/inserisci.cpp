// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inserisci.h"

namespace common {

using namespace platform;

void INSERISCI(Real& VARIABILE, Real MIN, Real MAX, Whole X, Whole Y, Whole COL) {
    bool CONTROLLO = false;
    do {
        CONTROLLO = false;
        SetFillStyle(1, static_cast<Word>(COL));
        Whole io = 0;
        do {
            // The box covers five cells and, both corners being filled, one pixel more each way.
            Bar(static_cast<Whole>((X - 1) * 8), static_cast<Whole>((Y - 1) * 14), static_cast<Whole>((X + 4) * 8),
                static_cast<Whole>(Y * 14));
            GotoXY(static_cast<std::uint8_t>(X), static_cast<std::uint8_t>(Y));
            ReadReal(VARIABILE);
            io = IOResult();  // taken once: reading it clears it
        } while (io != 0);
        if (VARIABILE <= MAX && VARIABILE >= MIN) CONTROLLO = true;
    } while (!CONTROLLO);
}

}  // namespace common
