#pragma once
// Included ahead of the screens in the browser build only. Emscripten's C++ library declares
// trunc(long double) in the global namespace too, where the screens' `using namespace platform`
// also puts pc::trunc, so an unqualified trunc(x) there is ambiguous. A using-declaration in
// each namespace of the screens is found first and settles it; natively nothing changes.
#include "pc/real48.h"

namespace shell { using pc::trunc; }
namespace demos { using pc::trunc; }
namespace rod { using pc::trunc; }
