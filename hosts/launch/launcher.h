// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Starts one of the programs: reads the command line, chooses the host, runs the main sequence
// on a fresh emulated PC and turns the way it ended into the exit code.
#include <memory>
#include <string>

#include "pc/host.h"

namespace hosts {

struct Options;

// The window of a build that has one: its title, and the options that are the window's (the
// speed of program time, the sound, ...).
using WindowHostMaker = std::unique_ptr<Host> (*)(const std::string& title, const Options& options);

// Without a window maker (the headless host built for Node) a run needs --headless.
int launch(int argc, const char* const* argv, const char* programName, const char* version, WindowHostMaker window);

}  // namespace hosts
