// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The video adapter with the graphics library's state: modes and pages, palette, colours, line,
// fill and text styles, write mode, current position, last error.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "pc/raster.h"
#include "pc/stroked_font.h"

namespace pc {

struct GraphicsMode {
    int driver, mode;
    int width, height, pages;
    // Vertical radius of a circle per unit of radius: the monitor shows 640 x 350 at 4:3, so a
    // circle must be flattened to look round; 640 x 480 pixels are square.
    int aspectNum, aspectDen;
};

// The standard 16 colours of the EGA palette.
const std::array<hosts::Rgb, 16>& egaPalette();

class Adapter {
public:
    // The result of InitGraph when there is no display to show graphics on.
    static constexpr int kNotDetected = -2;

    // --- modes ---
    static void detect(int& driver, int& mode);
    // Switches graphics on in a mode, afresh even when already on. Returns the result code
    // (0 or grInvalidMode); on failure graphics is off.
    int init(int driver, int mode);
    void close();
    bool on() const { return on_; }
    int width() const { return mode_.width; }
    int height() const { return mode_.height; }
    int pageCount() const { return on_ ? mode_.pages : 0; }
    const GraphicsMode& mode() const { return mode_; }

    // --- results ---
    int graphResult();  // last error, cleared by reading
    void setResult(int code) { result_ = code; }
    static std::string errorMessage(int code);

    // --- state ---
    void setBkColor(unsigned c);
    void setColor(unsigned c) { color_ = static_cast<std::uint8_t>(c & 0x0F); }
    std::uint8_t color() const { return color_; }
    void setLineStyle(unsigned style, unsigned pattern, unsigned thickness);
    void setFillStyle(unsigned pattern, unsigned color);
    void setWriteMode(int mode) { xor_ = (mode & 1) != 0; }
    void setActivePage(unsigned page);
    void setVisualPage(unsigned page);
    int activePage() const { return active_; }
    int visualPage() const { return visual_; }
    void setTextStyle(unsigned font, unsigned direction, unsigned size);
    void setTextJustify(unsigned horizontal, unsigned vertical);
    void moveTo(int x, int y) {
        cpX_ = x;
        cpY_ = y;
    }
    int cpX() const { return cpX_; }
    int cpY() const { return cpY_; }
    bool strokedFontAvailable = true;  // the font "file" can be loaded
    bool textByStrokes = false;        // stroked texts drawn stroke by stroke: what the glyph masks are tested against

    // --- drawing on the active page ---
    void clearDevice();
    void putPixel(int x, int y, unsigned color);
    void line(int x1, int y1, int x2, int y2);
    void lineTo(int x, int y);
    void rectangle(int x1, int y1, int x2, int y2);
    void circle(int x, int y, unsigned radius);
    void bar(int x1, int y1, int x2, int y2);
    void bar3d(int x1, int y1, int x2, int y2, unsigned depth, bool top);
    void fillPoly(const std::vector<IntPoint>& points);
    void outTextXY(int x, int y, std::string_view text);
    void outText(std::string_view text);
    unsigned imageSize(int x1, int y1, int x2, int y2);
    void getImage(int x1, int y1, int x2, int y2, std::vector<std::uint8_t>& buffer);
    void putImage(int x, int y, const std::vector<std::uint8_t>& buffer, unsigned op);
    double textWidth(std::string_view text) const;

    // --- pages, for the console echo and the display ---
    Surface page(int n);
    void touchPage(int n) {
        if (n == visual_) ++version_;
    }
    hosts::Picture picture() const;
    std::uint64_t version() const { return version_; }

private:
    bool ready();  // graphics on; otherwise records the error
    void touch() { touchPage(active_); }
    Surface active() { return page(active_); }
    void strokeLine(int x1, int y1, int x2, int y2);  // in the current colour, style and write mode
    void resetState();

    bool on_ = false;
    GraphicsMode mode_{0, 0, 640, 400, 1, 1, 1};
    std::array<std::vector<std::uint8_t>, 2> pages_;
    int result_ = 0;
    std::uint8_t bk_ = 0;
    std::uint8_t color_ = 15;
    std::uint16_t linePattern_ = 0xFFFF;
    bool thick_ = false;
    int fillStyle_ = 1;
    std::uint8_t fillColor_ = 15;
    bool xor_ = false;
    int active_ = 0, visual_ = 0;
    int cpX_ = 0, cpY_ = 0;
    int font_ = 0, charSize_ = 1;
    int hJust_ = 0, vJust_ = 2;
    std::uint64_t version_ = 1;
    std::unique_ptr<StrokedFont> stroked_ = std::make_unique<StrokedFont>();  // the glyph masks made so far
};

}  // namespace pc
