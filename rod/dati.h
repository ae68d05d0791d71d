#pragma once
#include "rod/rod_problem.h"

namespace rod {

// The set-up of the rod problem on pictures and a form.
class Dati {
public:
    Dati(RodProblem& problem, platform::Whole& dgr, platform::Whole& mgr) : R(problem), DGR(dgr), MGR(mgr) {}
    void run();

private:
    RodProblem& R;
    platform::Whole& DGR;
    platform::Whole& MGR;
};

}  // namespace rod
