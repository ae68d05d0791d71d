// SPDX-License-Identifier: GPL-3.0-or-later
// Turns the installed font packages into the tables of the emulated PC's fonts:
//   - the 8 x 8 and 8 x 14 ROM fonts of code page 437, rasterised from the "Px" pixel fonts
//     (each outline square is exactly one pixel at the sizes used here);
//   - the stroked Triplex font, from the Hershey Roman Triplex glyphs, with Greek from the
//     Hershey complex Greek glyphs and accented letters composed from a base letter and an accent.
// Usage: fontgen CGA8.ttf EGA14.ttf rowmant.jhf greekc.jhf out.cpp
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pc/cp437.h"
#include "pc/font_data.h"

using pc::fontdata::kPenUpMarker;

namespace {

struct Point {
    int x, y;
};
using Stroke = std::vector<Point>;
struct Glyph {
    bool present = false;
    int left = 0, right = 0;
    std::vector<Stroke> strokes;
};

// One Hershey font file: glyphs for ASCII 32..127 in order, coordinates as letters offset from 'R'.
std::vector<Glyph> readJhf(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::vector<Glyph> glyphs;
    std::string line;
    while (std::getline(in, line)) {
        if (line.size() < 8) continue;
        const int pairs = std::stoi(line.substr(5, 3));
        std::string data = line.substr(8);
        // Long glyphs may continue on following lines.
        while (static_cast<int>(data.size()) < 2 * pairs && std::getline(in, line)) data += line;
        if (static_cast<int>(data.size()) < 2 * pairs) throw std::runtime_error("truncated glyph in " + path);
        Glyph g;
        g.present = true;
        g.left = data[0] - 'R';
        g.right = data[1] - 'R';
        Stroke cur;
        for (int i = 1; i < pairs; ++i) {
            const char a = data[static_cast<std::size_t>(2 * i)];
            const char b = data[static_cast<std::size_t>(2 * i + 1)];
            if (a == ' ' && b == 'R') {
                if (!cur.empty()) g.strokes.push_back(cur);
                cur.clear();
            } else {
                cur.push_back({a - 'R', b - 'R'});
            }
        }
        if (!cur.empty()) g.strokes.push_back(cur);
        glyphs.push_back(std::move(g));
    }
    if (glyphs.size() < 95) throw std::runtime_error("too few glyphs in " + path);
    return glyphs;
}

// Accents drawn over lower-case letters: a wedge of three strokes, as heavy as the triplex strokes.
void addGrave(Glyph& g, int cx) {
    for (int dx : {-3, -2, -1}) g.strokes.push_back({{cx + dx, -12}, {cx + 1, -7}});
}
void addAcute(Glyph& g, int cx) {
    for (int dx : {3, 2, 1}) g.strokes.push_back({{cx + dx, -12}, {cx - 1, -7}});
}

Glyph withoutDot(const Glyph& i) {
    Glyph g = i;
    g.strokes.clear();
    for (const auto& s : i.strokes) {
        bool dot = true;
        for (const auto& p : s) dot = dot && p.y <= -9;
        if (!dot) g.strokes.push_back(s);
    }
    return g;
}

Glyph degree() {
    Glyph g;
    g.present = true;
    g.left = -5;
    g.right = 5;
    const Stroke ring = {{3, -9}, {2, -11}, {0, -12}, {-2, -11}, {-3, -9}, {-2, -7}, {0, -6}, {2, -7}, {3, -9}};
    g.strokes.push_back(ring);
    const Stroke inner = {{2, -9}, {1, -11}, {-1, -11}, {-2, -9}, {-1, -7}, {1, -7}, {2, -9}};
    g.strokes.push_back(inner);
    return g;
}

std::array<Glyph, 256> buildTriplex(const std::vector<Glyph>& roman, const std::vector<Glyph>& greek) {
    std::array<Glyph, 256> t{};
    for (int c = 32; c < 127; ++c) t[static_cast<std::size_t>(c)] = roman[static_cast<std::size_t>(c - 32)];
    auto base = [&](char c) { return roman[static_cast<std::size_t>(c - 32)]; };
    auto centre = [](const Glyph& g) { return (g.left + g.right) / 2; };
    struct Accented {
        std::uint8_t code;
        char letter;
        bool grave;
    };
    // clang-format off
    const Accented accented[] = {
        {0x85, 'a', true},  {0x8A, 'e', true},  {0x8D, 'i', true},  {0x95, 'o', true},  {0x97, 'u', true},
        {0xA0, 'a', false}, {0x82, 'e', false}, {0xA1, 'i', false}, {0xA2, 'o', false}, {0xA3, 'u', false},
    };
    // clang-format on
    for (const auto& a : accented) {
        Glyph g = a.letter == 'i' ? withoutDot(base('i')) : base(a.letter);
        if (a.grave) addGrave(g, centre(g));
        else addAcute(g, centre(g));
        t[a.code] = g;
    }
    t[0xF8] = degree();
    // Greek letters of code page 437 from the Greek font, which puts them on Latin letters.
    // clang-format off
    const std::pair<std::uint8_t, char> greekOf[] = {
        {0xE0, 'a'}, {0xE2, 'C'}, {0xE3, 'p'}, {0xE4, 'R'}, {0xE5, 's'}, {0xE7, 't'},
        {0xE8, 'U'}, {0xE9, 'H'}, {0xEA, 'X'}, {0xEB, 'd'}, {0xED, 'u'}, {0xEE, 'e'},
    };
    // clang-format on
    for (const auto& [code, letter] : greekOf) t[code] = greek[static_cast<std::size_t>(letter - 32)];
    return t;
}

// A pixel font: one row byte per pixel row, bit 7 the leftmost pixel.
std::vector<std::vector<std::uint8_t>> rasterise(const std::string& path, int cellHeight) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType failed");
    FT_Face face;
    if (FT_New_Face(lib, path.c_str(), 0, &face)) throw std::runtime_error("cannot read " + path);
    // The Px fonts draw 100 font units per pixel; the cell is the font's line height.
    const int pixelSize = face->units_per_EM / 100;
    if (face->height != cellHeight * 100) throw std::runtime_error("unexpected cell height in " + path);
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
    const int ascent = face->ascender / 100;
    std::vector<std::vector<std::uint8_t>> out(256, std::vector<std::uint8_t>(static_cast<std::size_t>(cellHeight), 0));
    for (int b = 0; b < 256; ++b) {
        const char32_t u = pc::cp437::toUnicode(static_cast<std::uint8_t>(b));
        if (u == 0 || u == 0x20) continue;
        const FT_UInt index = FT_Get_Char_Index(face, u);
        if (index == 0) throw std::runtime_error("glyph missing in " + path);
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME))
            throw std::runtime_error("cannot render glyph");
        const FT_GlyphSlot g = face->glyph;
        for (unsigned y = 0; y < g->bitmap.rows; ++y) {
            const int row = ascent - g->bitmap_top + static_cast<int>(y);
            if (row < 0 || row >= cellHeight) continue;
            for (unsigned x = 0; x < g->bitmap.width; ++x) {
                const int col = g->bitmap_left + static_cast<int>(x);
                if (col < 0 || col >= 8) continue;
                const unsigned char byte = g->bitmap.buffer[y * static_cast<unsigned>(g->bitmap.pitch) + x / 8];
                if ((byte >> (7 - x % 8)) & 1)
                    out[static_cast<std::size_t>(b)][static_cast<std::size_t>(row)] |= static_cast<std::uint8_t>(0x80 >> col);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return out;
}

void writeBitmap(std::ostream& o, const char* name, const std::vector<std::vector<std::uint8_t>>& f, int h) {
    o << "const std::uint8_t " << name << "[256][" << h << "] = {\n";
    for (const auto& g : f) {
        o << "    {";
        for (int i = 0; i < h; ++i) o << (i ? "," : "") << static_cast<int>(g[static_cast<std::size_t>(i)]);
        o << "},\n";
    }
    o << "};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr << "usage: fontgen CGA8.ttf EGA14.ttf rowmant.jhf greekc.jhf out.cpp\n";
        return 2;
    }
    try {
        const auto rom8 = rasterise(argv[1], 8);
        const auto rom14 = rasterise(argv[2], 14);
        const auto triplex = buildTriplex(readJhf(argv[3]), readJhf(argv[4]));

        std::ostringstream o;
        o << "// Generated by tools/fontgen from the installed font packages. Do not edit.\n"
             "#include \"pc/font_data.h\"\n\nnamespace pc::fontdata {\n\n";
        writeBitmap(o, "kRom8x8", rom8, 8);
        writeBitmap(o, "kRom8x14", rom14, 14);
        std::vector<Point> points;
        std::ostringstream glyphs;
        glyphs << "const StrokeGlyph kTriplex[256] = {\n";
        for (const auto& g : triplex) {
            const std::size_t first = points.size();
            for (std::size_t s = 0; s < g.strokes.size(); ++s) {
                if (s) points.push_back({kPenUpMarker, 0});
                for (const auto& p : g.strokes[s]) points.push_back(p);
            }
            glyphs << "    {" << (g.present ? "true" : "false") << ", " << g.left << ", " << g.right << ", " << first << ", "
                   << (points.size() - first) << "},\n";
        }
        glyphs << "};\n\n";
        o << glyphs.str();
        o << "const StrokePoint kTriplexPoints[" << (points.empty() ? 1 : points.size()) << "] = {\n";
        for (std::size_t i = 0; i < points.size(); ++i)
            o << (i % 8 == 0 ? "    " : " ") << "{" << points[i].x << "," << points[i].y << "}," << (i % 8 == 7 ? "\n" : "");
        o << "\n};\n\n}  // namespace pc::fontdata\n";

        std::ofstream out(argv[5]);
        out << o.str();
        if (!out) throw std::runtime_error(std::string("cannot write ") + argv[5]);
    } catch (const std::exception& e) {
        std::cerr << "fontgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
