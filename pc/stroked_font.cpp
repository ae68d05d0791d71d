#include "pc/stroked_font.h"

#include <algorithm>
#include <cmath>

#include "pc/font_data.h"

namespace pc {

StrokeScale strokeScale(int size) {
    // Fractions of size 4 for sizes 1..10.
    static constexpr double kOfSize4[10] = {3.0 / 5, 2.0 / 3, 3.0 / 4, 1.0, 4.0 / 3, 5.0 / 3, 2.0, 5.0 / 2, 3.0, 10.0 / 3};
    constexpr double kSize4Y = 31.0 / 32.0;
    constexpr double kCondense = 0.75;
    const double f = kOfSize4[std::clamp(size, 1, 10) - 1];
    return {kSize4Y * kCondense * f, kSize4Y * f};
}

double strokedWidth(std::string_view text, int size) {
    int units = 0;
    for (char c : text) {
        const auto& g = fontdata::kTriplex[static_cast<std::uint8_t>(c)];
        if (g.present) units += g.right - g.left;
    }
    return units * strokeScale(size).x;
}

void drawStroked(Surface s, double x, double y, std::string_view text, int size, std::uint8_t color) {
    const StrokeScale k = strokeScale(size);
    double pen = x;
    for (char c : text) {
        const auto& g = fontdata::kTriplex[static_cast<std::uint8_t>(c)];
        if (!g.present) continue;
        bool down = false;
        int px = 0, py = 0;
        for (int i = 0; i < g.count; ++i) {
            const auto& p = fontdata::kTriplexPoints[g.first + i];
            if (p.x == fontdata::kPenUpMarker) {
                down = false;
                continue;
            }
            const int nx = static_cast<int>(std::floor(pen + (p.x - g.left) * k.x + 0.5));
            const int ny = static_cast<int>(std::floor(y + p.y * k.y + 0.5));
            if (down) drawLine(s, px, py, nx, ny, color, false, PixelOp::Copy);
            else if (i + 1 >= g.count || fontdata::kTriplexPoints[g.first + i + 1].x == fontdata::kPenUpMarker)
                drawLine(s, nx, ny, nx, ny, color, false, PixelOp::Copy);  // a stroke of one point
            px = nx;
            py = ny;
            down = true;
        }
        pen += (g.right - g.left) * k.x;
    }
}

}  // namespace pc
