// SPDX-License-Identifier: GPL-3.0-or-later
// The signals where the program runs in JavaScript: the page has none; the headless host for
// Node runs the program on a thread of its own while its first thread takes the signals and says
// which came (headless/node_library.js).
#include "hosts/core/signals.h"
#include "pc/host.h"

extern "C" int motograf_signal(void);

namespace hosts::signals {

void watch(void (*)()) {}
void setWake(void (*)()) {}

int pending() { return motograf_signal(); }

void endIfSignalled() {
    if (const int s = pending(); s != 0) throw ProgramExit{128 + s};
}

}  // namespace hosts::signals
