#include "rod/asta.h"

namespace rod {

void Asta::run() {}

}  // namespace rod
