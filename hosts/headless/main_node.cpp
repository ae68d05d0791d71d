// SPDX-License-Identifier: GPL-3.0-or-later
// The entry point of the headless host built for Node (build-web/headless/motograf.js and
// cinegraf.js): the native programs' command line and exit codes, without the window. The
// files it reads and writes are Node's (NODERAWFS).
#include "hosts/launch/launcher.h"

int main(int argc, char** argv) { return hosts::launch(argc, argv, MOTOGRAF_PROGRAM_NAME, MOTOGRAF_VERSION, nullptr); }
