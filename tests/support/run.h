// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs one of the built programs as a child process and collects what it says.
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct RunResult {
    int exitCode = -1;  // -1: killed by a signal or timed out
    int killedBy = 0;   // the signal that killed it
    std::string out, err;
    long maxRssKb = 0;   // the child's peak resident memory
    double seconds = 0;  // real time it took
};

// What a child runs under, beside its arguments.
struct RunOptions {
    std::vector<std::string> unsetEnv;                        // variables removed from its environment
    std::vector<std::pair<std::string, std::string>> setEnv;  // and set
    int timeoutSeconds = 60;
    long fileSizeLimit = 0;  // bytes a file may grow to (RLIMIT_FSIZE; a write beyond fails), 0: none
    long memoryLimit = 0;    // bytes of address space (RLIMIT_AS), 0: none
    int signal = 0;          // sent to it `signalAfterMs` after it started, if it still runs
    int signalAfterMs = 0;
};

// Runs `program` with `args`; `unsetEnv` names variables removed from the child's environment.
RunResult runProgram(const std::string& program, const std::vector<std::string>& args,
                     const std::vector<std::string>& unsetEnv = {}, int timeoutSeconds = 60);
RunResult runProgram(const std::string& program, const std::vector<std::string>& args, const RunOptions& options);

// A fresh empty folder for a test's files, removed at exit of the test process.
std::string scratchDir();

// The whole of a file's bytes (empty when it cannot be read).
std::string readFile(const std::string& path);

}  // namespace testing_support
