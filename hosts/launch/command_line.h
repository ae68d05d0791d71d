// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of both programs. Without arguments the program runs as it always did, in a
// window; the options are the host's, for scripted runs and tests.
#include <optional>
#include <string>
#include <variant>

#include "hosts/output/palettes.h"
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
    std::optional<int> scale;             // --scale 1|2|3: saved pictures and recordings, pixels repeated
    bool asShown = false;                 // --as-shown: headless shots as the window shows them (4:3)
    std::optional<Palette> palette;       // --palette NAME: the colours the indices become
    std::optional<std::string> saveDir;   // --save-dir DIR: where the window saves its files
    bool mute = false;                    // --mute: the speaker silent from the start
    std::optional<std::string> lang;      // --lang it|en: the language of the screens and the window's status
    bool help = false;
    bool version = false;
};

struct UsageError {
    std::string message;  // one line, naming the option
};

std::variant<Options, UsageError> parseCommandLine(int argc, const char* const* argv);

std::string helpText(const std::string& program);

// The language of a run: --lang's; else Italian headless, so that a key script means the same
// keys on every machine, and in the window the desktop's (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
std::string runLanguage(const Options& options, const char* (*env)(const char*));

}  // namespace hosts
