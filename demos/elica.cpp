#include "demos/elica.h"

namespace demos {

void Elica::run() {}

}  // namespace demos
