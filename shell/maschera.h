// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/graphics.h"

namespace shell {

// The index: the four demonstrations, one key to choose, "0" to leave.
class Maschera {
public:
    void run();
    // One showing of the index, up to the wait for a key (steps 1 to 4 of each entry).
    void draw();

private:
    void choose();

    platform::Whole DGR = 9;
    platform::Whole MGR = 2;
    char CC = 0;
};

}  // namespace shell
