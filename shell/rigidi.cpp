#include "shell/rigidi.h"

namespace shell {

void Rigidi::run() {}

}  // namespace shell
