// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of MOTOGRAF and CINEGRAF: the same file, built once for each program.
#include "hosts/launch/launcher.h"
#include "hosts/sdl/sdl_host.h"

namespace {

std::unique_ptr<hosts::Host> window(const std::string& title, double speed) {
    return std::make_unique<hosts::SdlHost>(title, speed);
}

}  // namespace

int main(int argc, char** argv) { return hosts::launch(argc, argv, MOTOGRAF_PROGRAM_NAME, MOTOGRAF_VERSION, window); }
