#include "rod/dati.h"

namespace rod {

void Dati::run() {}

}  // namespace rod
