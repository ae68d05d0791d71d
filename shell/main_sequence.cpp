// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/main_sequence.h"

#include "platform/graphics.h"
#include "shell/maschera.h"
#include "shell/rigidi.h"

namespace shell {

namespace {

// The closing step: nothing to say goodbye with.
void SALUTI() {}

}  // namespace

void mainSequence() {
    using namespace platform;
    // The coprocessor is always there on the machines this runs on, and the console and the
    // graphics library need no preparing: the program starts at the title screen.
    Rigidi().run();
    Maschera().run();
    SALUTI();
    CloseGraph();
}

}  // namespace shell
