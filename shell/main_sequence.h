// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace shell {

// The program from its start to its end: the title screen, the index until "0", the closing.
void mainSequence();

}  // namespace shell
