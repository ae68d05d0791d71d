// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/inserisci.h"

namespace common {

using namespace platform;

void INSERISCI(Real& VARIABILE, Real MIN, Real MAX, Whole X, Whole Y, Whole COL, const FieldStyle& style) {
    if (style.pages) SetActivePage(static_cast<Word>(style.pages->typedOn));
    bool CONTROLLO = false;
    do {
        CONTROLLO = false;
        SetFillStyle(1, static_cast<Word>(COL));
        Whole io = 0;
        do {
            // The box covers its cells and, both corners being filled, one pixel more each way.
            Bar(static_cast<Whole>((X - 1) * 8), static_cast<Whole>((Y - 1) * 14), static_cast<Whole>((X - 1 + style.cells) * 8),
                static_cast<Whole>(Y * 14));
            GotoXY(static_cast<std::uint8_t>(X), static_cast<std::uint8_t>(Y));
            ReadReal(VARIABILE);
            io = IOResult();  // taken once: reading it clears it
            if (io != 0 && style.rejected) style.rejected();
        } while (io != 0);
        if (VARIABILE <= MAX && VARIABILE >= MIN) CONTROLLO = true;
        else if (style.rejected) style.rejected();
    } while (!CONTROLLO);
    if (style.pages) SetActivePage(static_cast<Word>(style.pages->leftOn));
}

}  // namespace common
