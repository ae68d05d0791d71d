#pragma once
// The struck rod's motion: flights under gravity with a constant turning rate, bounces on the
// floor line. No drawing and no keys: the run is driven through a frame step and a key test.
#include "rod/rod_problem.h"

namespace rod {

struct RodMotion {};

}  // namespace rod
