#pragma once
// Starts one of the programs: reads the command line, chooses the host, runs the main sequence
// on a fresh emulated PC and turns the way it ended into the exit code.
namespace hosts {

int launch(int argc, const char* const* argv, const char* programName, const char* version);

}  // namespace hosts
