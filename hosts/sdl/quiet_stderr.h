// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Sound and display libraries report a missing card or display on standard error on their own;
// the program keeps quiet about it, so their output goes nowhere while SDL asks them.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace hosts::sdl {

class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ < 0) return;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace hosts::sdl
