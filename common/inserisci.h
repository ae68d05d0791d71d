// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/graphics.h"

namespace common {

// The numeric input field: reads a real typed at text cell (X, Y) into VARIABILE and returns
// only when it lies within [MIN, MAX]. A box of colour COL is drawn behind the field first; a
// rejected entry makes the field start over, with no message.
void INSERISCI(platform::Real& VARIABILE, platform::Real MIN, platform::Real MAX, platform::Whole X,
               platform::Whole Y, platform::Whole COL);

}  // namespace common
