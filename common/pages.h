// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/graphics.h"

namespace common {

// The two pages of an animation exchanged: both numbers of the pair toggle, then the first page is
// shown and the second made active, so that the next picture is drawn out of view.
inline void flipPages(platform::Whole& shown, platform::Whole& drawn) {
    shown ^= 1;
    drawn ^= 1;
    platform::SetVisualPage(static_cast<platform::Word>(shown));
    platform::SetActivePage(static_cast<platform::Word>(drawn));
}

}  // namespace common
