// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/output/geometry.h"

#include <algorithm>
#include <cstdint>

namespace hosts {

// Stateless integer arithmetic that fits the picture by the output's tighter side and works out
// the enlargement of each axis separately.
Rect letterbox43(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    // 64-bit products: a window is never that large, but the arithmetic should not care.
    const std::int64_t w = outputWidth, h = outputHeight;
    Rect r;
    // At 4:3 or wider the height decides: 1920x1080 gives 1440x1080 at x = 240.
    if (w * 3 >= h * 4) {
        r.h = outputHeight;
        r.w = static_cast<int>(h * 4 / 3);
    } else {
        r.w = outputWidth;
        r.h = static_cast<int>(w * 3 / 4);
    }
    r.x = (outputWidth - r.w) / 2;
    r.y = (outputHeight - r.h) / 2;
    return r;
}

Factors prescaleFactors(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int maxWidth, int maxHeight) {
    const auto factor = [](int src, int dst, int max) {
        if (src <= 0 || dst <= src) return 1;
        // Rounds up: 320 to 1440 is 4 with a remainder, so 5.
        int f = dst / src + (dst % src != 0 ? 1 : 0);
        // Rounds down, but never to 0: a source already larger than max keeps its size.
        if (max > 0 && f > max / src) f = std::max(1, max / src);
        return f;
    };
    return {factor(srcWidth, dstWidth, maxWidth), factor(srcHeight, dstHeight, maxHeight)};
}

}  // namespace hosts
