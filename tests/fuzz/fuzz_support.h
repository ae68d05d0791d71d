// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the fuzz targets share: a check that stops the run with a reason (libFuzzer then keeps
// the input as a crash file), and the keys typed at the emulated PC.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "pc/host.h"

namespace fuzz {

[[noreturn]] inline void fail(const char* file, int line, const char* condition, const std::string& detail) {
    std::fprintf(stderr, "\n*** invariant broken at %s:%d: %s\n*** %s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The headless host says on std::cerr why a run ended; at thousands of runs a second that is
// noise. Sanitizer reports and fail() write to the file descriptor, so they still show.
inline void silenceStreams() {
    std::cerr.setstate(std::ios_base::badbit);
    std::clog.setstate(std::ios_base::badbit);
}

// Typed keys from fuzz bytes: a byte is the key of that character, except 0, which is a key
// without a character whose scan code is the byte after it (as the keyboard reports F7 or Del).
inline std::vector<hosts::Key> keysFromBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<hosts::Key> keys;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0) {
            keys.push_back({data[i], 0});
        } else {
            const std::uint8_t scan = i + 1 < size ? data[++i] : 0;
            keys.push_back({0, scan});
        }
    }
    return keys;
}

inline std::string printable(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace fuzz

#define FUZZ_CHECK(condition, detail)                                             \
    do {                                                                          \
        if (!(condition)) ::fuzz::fail(__FILE__, __LINE__, #condition, (detail)); \
    } while (0)
