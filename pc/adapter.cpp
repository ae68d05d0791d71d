// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/adapter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pc/bitmap_font.h"
#include "pc/stroked_font.h"

namespace pc {

namespace {

// Keeps the state of an emulated graphics adapter and draws on its pages, which hold one byte a
// pixel. A successful init picks a mode from the table, clears its pages and resets the drawing
// state; after that the drawing methods check ready(), work on the active page and call touch(),
// while picture() shows the host the visual page. Failures are not thrown: they leave a code in
// result_ until graphResult collects it. version_ goes up when the mode, the background or the
// page shown changes.
constexpr int kNoInit = -1, kFontNotFound = -8, kInvalidMode = -10, kError = -11;

// 640 x 350 shown at 4:3 flattens a circle's vertical radius to 7750/10000 of its horizontal one.
constexpr GraphicsMode kModes[] = {
    {9, 2, 640, 480, 1, 1, 1},
    {9, 1, 640, 350, 2, 7750, 10000},
    {4, 1, 640, 350, 2, 7750, 10000},
};

}  // namespace

// Entry 6 breaks the pattern of the dark colours: its green is 85 where 170 would be expected,
// which gives brown instead of dark yellow.
const std::array<hosts::Rgb, 16>& egaPalette() {
    // clang-format off
    static const std::array<hosts::Rgb, 16> kPalette = {{
        {0, 0, 0},       {0, 0, 170},     {0, 170, 0},     {0, 170, 170},
        {170, 0, 0},     {170, 0, 170},   {170, 85, 0},    {170, 170, 170},
        {85, 85, 85},    {85, 85, 255},   {85, 255, 85},   {85, 255, 255},
        {255, 85, 85},   {255, 85, 255},  {255, 255, 85},  {255, 255, 255},
    }};
    // clang-format on
    return kPalette;
}

void Adapter::detect(int& driver, int& mode) {
    driver = 9;  // VGA
    mode = 2;    // 640 x 480, 16 colours
}

int Adapter::init(int driver, int mode) {
    // Driver 0 asks for detection, which replaces the mode passed as well: any mode given with it
    // ends as driver 9, mode 2.
    if (driver == 0) detect(driver, mode);
    const GraphicsMode* found = nullptr;
    for (const auto& m : kModes)
        if (m.driver == driver && m.mode == mode) found = &m;
    // A pair that is not in the table also closes an adapter that was on, so the earlier picture
    // is lost.
    if (!found) {
        close();
        result_ = kInvalidMode;
        return kInvalidMode;
    }
    mode_ = *found;
    // Starting again in the same mode still wipes the pages. In 640 x 480, which has one page, the
    // second is left empty.
    for (int p = 0; p < 2; ++p) {
        auto& page = pages_[static_cast<std::size_t>(p)];
        if (p < mode_.pages) page.assign(static_cast<std::size_t>(mode_.width * mode_.height), 0);
        else page.clear();
    }
    on_ = true;
    resetState();
    result_ = 0;
    ++version_;
    return 0;
}

// Closing twice does nothing the second time, so version_ stays put. result_ is not touched here;
// init sets it after this call.
void Adapter::close() {
    if (!on_) return;
    on_ = false;
    mode_ = GraphicsMode{0, 0, 640, 400, 1, 1, 1};
    for (auto& p : pages_) p.clear();
    ++version_;
}

// Runs on each successful init, so settings made before a mode change do not survive it. The text
// defaults, 0 and 2, mean left and top.
void Adapter::resetState() {
    bk_ = 0;
    color_ = 15;
    linePattern_ = 0xFFFF;
    thick_ = false;
    fillStyle_ = 1;
    fillColor_ = 15;
    xor_ = false;
    active_ = 0;
    visual_ = 0;
    cpX_ = 0;
    cpY_ = 0;
    font_ = 0;
    charSize_ = 1;
    hJust_ = 0;
    vJust_ = 2;
}

// Reading clears the code: a second call in a row gives 0. Until then a later failure overwrites
// an earlier one.
int Adapter::graphResult() {
    const int r = result_;
    result_ = 0;
    return r;
}

std::string Adapter::errorMessage(int code) {
    switch (code) {
    case 0: return "No error";
    case -1: return "Graphics not initialised";
    case -2: return "Graphics hardware not detected";
    case -3: return "Device driver file not found";
    case -4: return "Invalid device driver file";
    case -5: return "Not enough memory to load driver";
    case -6: return "Out of memory in scan fill";
    case -7: return "Out of memory in flood fill";
    case -8: return "Font file not found";
    case -9: return "Not enough memory to load font";
    case -10: return "Invalid graphics mode for selected driver";
    case -11: return "Graphics error";
    case -12: return "Graphics I/O error";
    case -13: return "Invalid font file";
    case -14: return "Invalid font number";
    default: return "Graphics error (" + std::to_string(code) + ")";
    }
}

// Records the error itself, so a caller that gets false has only to return.
bool Adapter::ready() {
    if (!on_) result_ = kNoInit;
    return on_;
}

// Gives an empty surface when the adapter is off or the mode lacks that page. The surface points
// into the page, so it must not be kept across init or close.
Surface Adapter::page(int n) {
    if (!on_ || n < 0 || n >= mode_.pages) return {};
    return {pages_[static_cast<std::size_t>(n)].data(), mode_.width, mode_.height};
}

hosts::Picture Adapter::picture() const {
    hosts::Picture p;
    p.palette = egaPalette();
    if (!on_) return p;  // the text screen: nothing is written on it
    p.graphics = true;
    p.width = mode_.width;
    p.height = mode_.height;
    p.pixels = pages_[static_cast<std::size_t>(visual_)].data();
    // Only entry 0 follows the background, so a new background recolours each pixel of value 0
    // without any page being rewritten.
    p.palette[0] = egaPalette()[bk_];
    return p;
}

void Adapter::setBkColor(unsigned c) {
    if (c > 15) return;  // the palette has 16 entries; larger numbers are not colours
    bk_ = static_cast<std::uint8_t>(c);
    ++version_;
}

// The pattern counts only with style 4, cut to its low 16 bits. A refused call leaves the earlier
// style in force.
void Adapter::setLineStyle(unsigned style, unsigned pattern, unsigned thickness) {
    static constexpr std::uint16_t kStyles[] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};
    if (style > 4 || (thickness != 1 && thickness != 3)) {
        result_ = kError;
        return;
    }
    linePattern_ = style == 4 ? static_cast<std::uint16_t>(pattern) : kStyles[style];
    thick_ = thickness == 3;
}

void Adapter::setFillStyle(unsigned pattern, unsigned color) {
    if (pattern >= static_cast<unsigned>(kFillStyles)) {
        result_ = kError;
        return;
    }
    fillStyle_ = static_cast<int>(pattern);
    fillColor_ = static_cast<std::uint8_t>(color & 0x0F);
}

// With the adapter off this reports -11, not the -1 that ready() would record.
void Adapter::setActivePage(unsigned page) {
    if (!on_ || page >= static_cast<unsigned>(mode_.pages)) {
        result_ = kError;
        return;
    }
    active_ = static_cast<int>(page);
}

void Adapter::setVisualPage(unsigned page) {
    if (!on_ || page >= static_cast<unsigned>(mode_.pages)) {
        result_ = kError;
        return;
    }
    // Choosing the page already shown changes nothing on screen, so it does not count as a new
    // version.
    if (visual_ != static_cast<int>(page)) ++version_;
    visual_ = static_cast<int>(page);
}

void Adapter::setTextStyle(unsigned font, unsigned /*direction: texts are always horizontal*/, unsigned size) {
    // Size 0 becomes 1 and size 12 becomes 10, without an error.
    const int s = std::clamp(static_cast<int>(size), 1, 10);
    if (font == 0) {
        font_ = 0;
        charSize_ = s;
    } else if (font == 1 && strokedFontAvailable) {
        font_ = 1;
        charSize_ = s;
    } else {
        // The font cannot be loaded: texts come out in the default font at size 1.
        font_ = 0;
        charSize_ = 1;
        result_ = kFontNotFound;
    }
}

// Horizontal 0, 1, 2 is left, centre, right; vertical 0, 1, 2 is bottom, centre, top.
void Adapter::setTextJustify(unsigned horizontal, unsigned vertical) {
    if (horizontal > 2 || vertical > 2) {
        result_ = kError;
        return;
    }
    hJust_ = static_cast<int>(horizontal);
    vJust_ = static_cast<int>(vertical);
}

void Adapter::clearDevice() {
    if (!ready()) return;
    auto& p = pages_[static_cast<std::size_t>(active_)];
    std::memset(p.data(), 0, p.size());
    cpX_ = cpY_ = 0;
    touch();
}

void Adapter::putPixel(int x, int y, unsigned color) {
    if (!ready()) return;
    Surface s = active();
    if (!s.contains(x, y)) return;
    // The colour is stored as it is, whatever xor_ says, and cut to four bits: 17 is stored as 1.
    s.pixels[static_cast<std::ptrdiff_t>(y) * s.width + x] = static_cast<std::uint8_t>(color & 0x0F);
    touch();
}

// Neither checks ready() nor calls touch(): the callers do both, once for a figure of several
// lines.
void Adapter::strokeLine(int x1, int y1, int x2, int y2) {
    drawLine(active(), x1, y1, x2, y2, color_, thick_, xor_ ? PixelOp::Xor : PixelOp::Copy, linePattern_);
}

void Adapter::line(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    strokeLine(x1, y1, x2, y2);
    touch();
}

void Adapter::lineTo(int x, int y) {
    if (!ready()) return;
    strokeLine(cpX_, cpY_, x, y);
    cpX_ = x;
    cpY_ = y;
    touch();
}

void Adapter::rectangle(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    strokeLine(x1, y1, x2, y1);
    strokeLine(x2, y1, x2, y2);
    strokeLine(x2, y2, x1, y2);
    strokeLine(x1, y2, x1, y1);
    touch();
}

void Adapter::circle(int x, int y, unsigned radius) {
    if (!ready()) return;
    // 64 bits, because the product below would overflow an int for large radii. At 640 x 350 a
    // radius of 100 gives 1560000 / 20000 = 78, from 77.5.
    const std::int64_t r = radius;
    const std::int64_t ry = (r * mode_.aspectNum * 2 + mode_.aspectDen) / (2 * mode_.aspectDen);  // rounded half up
    drawEllipse(active(), x, y, static_cast<int>(r), static_cast<int>(ry), color_);
    touch();
}

void Adapter::bar(int x1, int y1, int x2, int y2) {
    if (!ready()) return;
    fillRect(active(), x1, y1, x2, y2, fillPattern(fillStyle_), fillColor_);
    touch();
}

void Adapter::bar3d(int x1, int y1, int x2, int y2, unsigned depth, bool top) {
    if (!ready()) return;
    // The corners are put in order first, since the depth lines start from the top and right
    // sides.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    fillRect(active(), x1, y1, x2, y2, fillPattern(fillStyle_), fillColor_);
    // The depth goes back and up at 45 degrees as the monitor shows it: three quarters of it in y.
    const int dx = static_cast<int>(depth), dy = static_cast<int>(depth) * 3 / 4;
    strokeLine(x1, y1, x2, y1);
    strokeLine(x2, y1, x2, y2);
    strokeLine(x2, y2, x1, y2);
    strokeLine(x1, y2, x1, y1);
    // With depth 0 the bar is a flat outlined rectangle. Without top the lid is left out, but the
    // right side is still drawn; a depth of 20 moves it 20 right and 15 up.
    if (depth > 0) {
        if (top) {
            strokeLine(x1, y1, x1 + dx, y1 - dy);
            strokeLine(x1 + dx, y1 - dy, x2 + dx, y1 - dy);
            strokeLine(x2, y1, x2 + dx, y1 - dy);
        }
        strokeLine(x2 + dx, y1 - dy, x2 + dx, y2 - dy);
        strokeLine(x2, y2, x2 + dx, y2 - dy);
    }
    touch();
}

void Adapter::fillPoly(const std::vector<IntPoint>& points) {
    if (!ready()) return;
    // Fewer than two points draw nothing and set no error.
    if (points.size() < 2) return;
    fillPolygon(active(), points, fillPattern(fillStyle_), fillColor_);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) strokeLine(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y);
    // A list that repeats its first point at the end is already closed by the loop.
    if (points.front().x != points.back().x || points.front().y != points.back().y)
        strokeLine(points.back().x, points.back().y, points.front().x, points.front().y);
    touch();
}

// In the default font each byte is one character cell: ten bytes at size 2 are 160 pixels wide.
double Adapter::textWidth(std::string_view text) const {
    if (font_ == 1) return strokedWidth(text, charSize_);
    return 8.0 * charSize_ * static_cast<double>(text.size());
}

void Adapter::outTextXY(int x, int y, std::string_view text) {
    if (!ready()) return;
    const double w = textWidth(text);
    if (font_ == 1) {
        const StrokeScale k = strokeScale(charSize_);
        const double x0 = hJust_ == 0 ? x : hJust_ == 1 ? x - w / 2 : x - w;
        // Top: the font's whole height starts at y; centre: its middle is at y; bottom: the
        // baseline is at y.
        const double mid = vJust_ == 2 ? y + 16 * k.y : vJust_ == 1 ? y : y - 9 * k.y;
        if (textByStrokes) drawStrokedByStrokes(active(), x0, mid, text, charSize_, color_);
        else stroked_->draw(active(), x0, mid, text, charSize_, color_);
    } else {
        const int iw = static_cast<int>(w), h = 8 * charSize_;
        // Ten characters at size 2 centred on x = 320 start at 240; halves are cut to whole
        // pixels.
        const int x0 = hJust_ == 0 ? x : hJust_ == 1 ? x - iw / 2 : x - iw;
        const int y0 = vJust_ == 2 ? y : vJust_ == 1 ? y - h / 2 : y - h;
        drawText8x8(active(), x0, y0, text, charSize_, color_);
    }
    touch();
}

void Adapter::outText(std::string_view text) {
    if (!ready()) return;
    outTextXY(cpX_, cpY_, text);
    // Only left-justified text moves the current position; outTextXY itself never does.
    if (hJust_ == 0) cpX_ += static_cast<int>(std::lround(textWidth(text)));
}

unsigned Adapter::imageSize(int x1, int y1, int x2, int y2) {
    // Both corners belong to the image, in either order: x from 10 to 19 is 10 wide.
    const std::size_t n = imageSizePc(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
    if (n > 0xFFFF) {
        result_ = kError;
        return 0;
    }
    return static_cast<unsigned>(n);
}

void Adapter::getImage(int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& buffer) {
    if (!ready()) return;
    // The room needed is counted by imageBytes, not by the imageSizePc that imageSize reports. A
    // buffer too small is left as it was.
    if (buffer.size() < imageBytes(std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1)) {
        result_ = kError;
        return;
    }
    pc::getImage(active(), x1, y1, x2, y2, buffer.data());
}

void Adapter::putImage(int x, int y, const std::vector<std::uint8_t>& buffer, unsigned op) {
    if (!ready()) return;
    static constexpr PixelOp kOps[] = {PixelOp::Copy, PixelOp::Xor, PixelOp::Or, PixelOp::And, PixelOp::Not};
    // op indexes the table above, so it is checked first. It alone decides how pixels combine;
    // xor_ plays no part.
    if (op > 4) {
        result_ = kError;
        return;
    }
    pc::putImage(active(), x, y, buffer.data(), buffer.size(), kOps[op]);
    touch();
}

}  // namespace pc
