// SPDX-License-Identifier: GPL-3.0-or-later
// For the window's and the browser's tests: whether a saved picture is the adapter's as the
// monitor shows it (tests/support/shown.h).
//   shown_check SAVED.png ADAPTER.png SCALE   fails, saying where, unless it is
#include <cstdio>
#include <string>

#include "tests/support/shown.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: shown_check SAVED.png ADAPTER.png SCALE\n");
        return 2;
    }
    const auto saved = hosts::readPng(argv[1]);
    const auto adapter = hosts::readPng(argv[2]);
    if (!saved || !adapter) {
        std::fprintf(stderr, "%s is not a PNG that can be read\n", saved ? argv[2] : argv[1]);
        return 1;
    }
    const std::string why = testing_support::shownDifference(*saved, *adapter, std::stoi(argv[3]));
    if (!why.empty()) {
        std::fprintf(stderr, "%s: %s\n", argv[1], why.c_str());
        return 1;
    }
    return 0;
}
