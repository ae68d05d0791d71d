#include "pc/real48.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace pc {

long double roundToReal(long double x) {
    if (x == 0.0L) return 0.0L;  // the stored real has no signed zero
    if (std::isnan(x)) throw RuntimeError{207};
    if (std::isinf(x)) throw RuntimeError{205};
    int e = 0;
    const long double m = std::frexp(x, &e);  // x = m * 2^e, 0.5 <= |m| < 1
    const long double r = std::ldexp(std::rint(std::ldexp(m, 40)), e - 40);
    if (std::fabs(r) < kRealMin) return 0.0L;
    if (std::fabs(r) > kRealMax) throw RuntimeError{205};
    return r;
}

namespace {

Long saturate(long double w) {
    if (std::isnan(w)) throw RuntimeError{207};
    if (w >= 2147483647.0L) return std::numeric_limits<Long>::max();
    if (w <= -2147483648.0L) return std::numeric_limits<Long>::min();
    return static_cast<Long>(w);
}

}  // namespace

Long rnd(long double x) { return saturate(std::rint(x)); }

Long trunc(long double x) { return saturate(std::trunc(x)); }

}  // namespace pc
