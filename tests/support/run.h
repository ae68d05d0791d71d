// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one of the built programs as a child process and collects what it says.
#include <string>
#include <vector>

namespace testing_support {

struct RunResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    std::string out, err;
    long maxRssKb = 0;     // the child's peak resident memory
    double seconds = 0;    // real time it took
};

// Runs `program` with `args`; `unsetEnv` names variables removed from the child's environment.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& unsetEnv = {}, int timeoutSeconds = 60);

// A fresh empty folder for a test's files, removed at exit of the test process.
std::string scratchDir();

}  // namespace testing_support
