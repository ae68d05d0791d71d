#include "demos/rotazioni.h"

namespace demos {

void Rotazioni::run() {}

}  // namespace demos
