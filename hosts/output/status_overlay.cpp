// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/output/status_overlay.h"

#include <algorithm>

#include "pc/cp437.h"
#include "pc/font_data.h"

namespace hosts {

namespace {

constexpr int kCellW = 8, kCellH = 14;
constexpr std::uint32_t kInk = 0xFFFFFF55u;   // light yellow, as the PC's colour 14
constexpr std::uint32_t kBand = 0xD0000000u;  // black, a little transparent

// The text as code page 437, "●" as the PC's round bullet.
std::vector<std::uint8_t> toCodePage(std::string_view utf8) {
    // Decoding ends at the first point where nextUtf8 gives no character, and what was converted
    // up to there is kept. The bullet is handled before the lookup because its code, 7, is below
    // 32 and would otherwise come out as "?".
    std::vector<std::uint8_t> out;
    while (!utf8.empty()) {
        const auto c = pc::cp437::nextUtf8(utf8);
        if (!c) break;
        if (*c == U'\u25CF') {
            out.push_back(7);
            continue;
        }
        const auto b = pc::cp437::fromUnicode(*c);
        out.push_back(b && *b >= 32 ? *b : static_cast<std::uint8_t>('?'));
    }
    return out;
}

// Lines of at most `width` characters, broken at blanks where there is one.
std::vector<std::vector<std::uint8_t>> wrap(const std::vector<std::uint8_t>& text, std::size_t width) {
    // The width must be at least 1, or a line would take nothing and the loop would not end;
    // drawStatus checks that first. With width 10, "hello world" has its "d" at index 10, so the
    // search goes back to the blank at 5 and gives "hello" and "world". A word longer than the
    // width is cut at the width.
    std::vector<std::vector<std::uint8_t>> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = std::min(text.size(), at + width);
        if (end < text.size()) {
            std::size_t blank = end;
            while (blank > at && text[blank] != ' ') --blank;
            if (blank > at) end = blank;
        }
        lines.emplace_back(text.begin() + static_cast<std::ptrdiff_t>(at), text.begin() + static_cast<std::ptrdiff_t>(end));
        at = end;
        while (at < text.size() && text[at] == ' ') ++at;
    }
    return lines;
}

}  // namespace

StatusImage drawStatus(std::string_view utf8, int maxColumns, int scale) {
    StatusImage image;
    const auto text = toCodePage(utf8);
    if (text.empty() || maxColumns < 1 || scale < 1) return image;
    const auto lines = wrap(text, static_cast<std::size_t>(maxColumns));
    std::size_t longest = 0;
    for (const auto& l : lines) longest = std::max(longest, l.size());
    // Half a cell on each side: 10 characters at scale 2 make 160 + 16 = 176 by 28 + 16 = 44
    // pixels, the same 44 that placeStatus computes as lineH.
    const int margin = kCellW / 2 * scale;
    image.width = static_cast<int>(longest) * kCellW * scale + 2 * margin;
    image.height = static_cast<int>(lines.size()) * kCellH * scale + 2 * margin;
    image.argb.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height), kBand);
    for (std::size_t li = 0; li < lines.size(); ++li)
        for (std::size_t ci = 0; ci < lines[li].size(); ++ci) {
            const std::uint8_t* glyph = pc::fontdata::kRom8x14[lines[li][ci]];
            for (int gy = 0; gy < kCellH; ++gy)
                for (int gx = 0; gx < kCellW; ++gx) {
                    // The top bit of a glyph's byte is its leftmost pixel; a clear bit leaves the
                    // band showing.
                    if (((glyph[gy] >> (7 - gx)) & 1) == 0) continue;
                    for (int sy = 0; sy < scale; ++sy) {
                        const int y = margin + (static_cast<int>(li) * kCellH + gy) * scale + sy;
                        const int x = margin + (static_cast<int>(ci) * kCellW + gx) * scale;
                        std::fill_n(image.argb.begin() + static_cast<std::ptrdiff_t>(y) * image.width + x, scale, kInk);
                    }
                }
        }
    return image;
}

StatusPlace placeStatus(int outputWidth, int outputHeight, const Rect& picture, int scale) {
    const int lineH = kCellH * scale + kCellW * scale;  // a line and its margins
    const int cellW = kCellW * scale;
    const int above = picture.y, beside = picture.x;
    if (above >= lineH) return {0, 0, std::max(1, (outputWidth - cellW) / cellW), false};
    // With the picture at x = 240 and scale 1, a line gets (240 - 8) / 8 = 29 characters, one cell
    // being kept for the two margins.
    if (beside >= 12 * cellW) return {0, 0, std::max(1, (beside - cellW) / cellW), false};
    (void)outputHeight;
    return {picture.x, picture.y, std::max(1, (picture.w - cellW) / cellW), true};
}

// A height of 1080 gives 1 and 1440 gives 2. Below 700 the division gives 0, which is raised to 1
// because drawStatus returns an empty image for less.
int statusScale(int outputHeight) { return std::max(1, outputHeight / (50 * kCellH)); }

}  // namespace hosts
