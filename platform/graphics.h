// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The operations the program's screens call: graphics, keyboard, delays, speaker, console text
// and line input. They act on the one emulated PC of the run (pc::Machine::current()).
// Screens include this header and nothing else of the machine.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "pc/real48.h"

namespace platform {

using pc::Extended;
using pc::Long;
using pc::low16;
using pc::Real;
using pc::rnd;
using pc::trunc;
using pc::Whole;
using pc::Word;

// A text in code page 437. Written in the sources as UTF-8 ("Velocità"), or made from one
// character of the keyboard.
class Text {
public:
    Text(const char* utf8);                                          // NOLINT: implicit on purpose
    Text(std::string_view utf8);                                     // NOLINT
    Text(const std::string& utf8) : Text(std::string_view(utf8)) {}  // NOLINT
    static Text fromChar(char cp437);                                // one code page 437 character, as the keyboard gave it
    static Text fromBytes(std::string bytes);
    const std::string& bytes() const { return bytes_; }

private:
    Text() = default;
    std::string bytes_;
};

// --- Language ---------------------------------------------------------------------------------
// A text the screens show, in the language of the run: the Italian of the sources, written as
// the argument, or its translation from the catalogues compiled in (po/*.po). In Italian it is
// the argument itself, the very pointer. Neither draws, costs program time or is traced.
const char* tr(const char* italian);
// A text whose Italian alone does not tell its meaning: a key's letter, with what the key does
// as its context ("yes", "lengthen the rod").
const char* trc(const char* context, const char* italian);

// --- Graphics -------------------------------------------------------------------------------

inline constexpr Whole grOk = 0;
inline constexpr Whole grNotDetected = -2;
inline constexpr Whole grFontNotFound = -8;
inline constexpr Whole grInvalidMode = -10;
inline constexpr Whole grError = -11;

void DetectGraph(Whole& driver, Whole& mode);
void InitGraph(Whole& driver, Whole& mode, const std::string& path);
Whole GraphResult();
std::string GraphErrorMsg(Whole code);
void CloseGraph();

void ClearDevice();
void SetBkColor(Word color);
void SetColor(Word color);
void SetLineStyle(Word style, Word pattern, Word thickness);
void SetFillStyle(Word pattern, Word color);
void SetWriteMode(Whole mode);
void SetActivePage(Word page);
void SetVisualPage(Word page);

void PutPixel(Whole x, Whole y, Word color);
void Line(Whole x1, Whole y1, Whole x2, Whole y2);
void MoveTo(Whole x, Whole y);
void LineTo(Whole x, Whole y);
void Rectangle(Whole x1, Whole y1, Whole x2, Whole y2);
void Circle(Whole x, Whole y, Word radius);
void Bar(Whole x1, Whole y1, Whole x2, Whole y2);
void Bar3D(Whole x1, Whole y1, Whole x2, Whole y2, Word depth, bool top);

struct PointType {
    Whole x = 0, y = 0;
};
void FillPoly(Word numPoints, const PointType* points);

void SetTextStyle(Word font, Word direction, Word size);
void SetTextJustify(Word horizontal, Word vertical);
void OutTextXY(Whole x, Whole y, const Text& text);
void OutText(const Text& text);

// An image buffer from the heap, as GetMem gives it.
using ImageBuffer = std::vector<std::uint8_t>;
Word ImageSize(Whole x1, Whole y1, Whole x2, Whole y2);
void GetImage(Whole x1, Whole y1, Whole x2, Whole y2, ImageBuffer& buffer);
void PutImage(Whole x, Whole y, const ImageBuffer& buffer, Word op);
void GetMem(ImageBuffer& buffer, Word size);
void FreeMem(ImageBuffer& buffer);

// --- Keyboard, time, speaker -----------------------------------------------------------------

char ReadKey();
bool KeyPressed();
void Delay(Word ms);
void Sound(Word hz);
void NoSound();
// Once per frame of an animation that runs as fast as drawing allows: waits for the next
// frame tick of program time.
void PaceFrame();

// --- Console text and line input --------------------------------------------------------------

void GotoXY(std::uint8_t column, std::uint8_t row);
void TextColor(std::uint8_t color);
void TextBackground(std::uint8_t color);
// Reads a real from the typed line into v; the outcome is left for IOResult.
void ReadReal(Real& v);
// Reads one character from the typed line (13 and then 10 at its end).
void ReadChar(char& c);
// The result of the last read, 0 = success; cleared by reading it.
Whole IOResult();

// Ends the program at once with this exit code.
[[noreturn]] void Halt(Whole code);

// --- Tables of what a demonstration computes ----------------------------------------------------
// Not operations of the program's libraries but the host's: a demonstration names the values it
// computed for each picture it shows, and the host keeps them as a table where it was asked to
// (a file, a key, a button of the page), else nowhere. None of it draws, costs program time or
// shows in the trace; the values are those the picture was drawn from, not computed again.
// Columns are short ASCII names with their unit ("xc_px", "alfat_rad"); the host puts the
// program time of the row ("t_s") first.
struct TableValue {
    // From any number the screen has: a whole number, a stored real, an extended real.
    template <class Number>
    TableValue(const char* name, Number v) : column(name), value(static_cast<Extended>(v)) {}
    const char* column;
    Extended value;
};
// Whether a table is kept at all: where none is, a screen need not even gather its values.
bool TableWanted();
// A demonstration's run begins (and any table still open ends); `inputs` are what it was given,
// the same on every row.
void TableBegin(const char* demonstration, std::initializer_list<TableValue> inputs);
// The values of the picture the demonstration is about to show.
void TableRow(std::initializer_list<TableValue> values);
// A value of the last row, known only once the program has decided on it (the rod's bounce).
void TableAmend(const char* column, Extended value);
// The run ends (the animation stops, or the form is asked for again).
void TableEnd();

}  // namespace platform
