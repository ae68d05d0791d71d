#include "demos/bipendolo.h"

namespace demos {

void Bipendolo::run() {}

}  // namespace demos
