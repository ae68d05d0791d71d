// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <optional>

#include "platform/graphics.h"

namespace common {

// Where a numeric field differs from one form to another.
struct FieldStyle {
    platform::Whole cells = 5;  // the width of the box, in text cells
    // The page the field is made active on, and the page made active once a value is taken.
    struct Pages {
        platform::Whole typedOn, leftOn;
    };
    std::optional<Pages> pages;    // none: the active page is left as it is
    void (*rejected)() = nullptr;  // called for each entry not taken, as a tone; none: in silence
};

// The numeric input field: reads a real typed at text cell (X, Y) into VARIABILE and returns
// only when it lies within [MIN, MAX]. A box of colour COL is drawn behind the field first; a
// rejected entry, malformed or out of range, makes the field start over, with no message.
void INSERISCI(platform::Real& VARIABILE, platform::Real MIN, platform::Real MAX, platform::Whole X, platform::Whole Y,
               platform::Whole COL, const FieldStyle& style = {});

}  // namespace common
