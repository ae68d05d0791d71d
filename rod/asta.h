#pragma once
#include "rod/rod_problem.h"

namespace rod {

// The blow to a rod: its set-up (DATI), then its flight and bounces.
class Asta {
public:
    void run();

    // The record as the set-up left it, and the switches derived from it (for tests).
    const RodProblem& problem() const { return R; }
    bool vecchi() const { return VECCHI; }
    bool quantita() const { return QUANTITA; }
    bool traietta() const { return TRAIETTA; }

private:
    RodProblem R;
    platform::Whole DGR = 4, MGR = 1;
    platform::Whole ZERO = 0, UNO = 1;
    bool VECCHI = false, QUANTITA = false, TRAIETTA = false;
    char CC = 0;
};

}  // namespace rod
