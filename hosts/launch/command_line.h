// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of both programs. Without arguments the program runs as it always did, in a
// window; the options are the host's, for scripted runs and tests.
#include <optional>
#include <string>
#include <variant>

#include "pc/host.h"

namespace hosts {

struct Options {
    bool headless = false;
    std::optional<std::string> keys;      // --keys TEXT
    std::optional<std::string> keysFile;  // --keys-file FILE
    std::optional<std::string> shot;      // --shot FILE
    std::optional<std::string> record;    // --record FILE
    std::optional<std::string> data;      // --data FILE: the demonstrations' tables, .csv or .xlsx
    std::optional<std::string> trace;     // --trace FILE
    std::optional<Micros> linger;         // --linger MS
    std::optional<double> speed;          // --speed X: program time X times as fast as real time
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;  // one line, naming the option
};

std::variant<Options, UsageError> parseCommandLine(int argc, const char* const* argv);

std::string helpText(const std::string& program);

}  // namespace hosts
