// SPDX-License-Identifier: GPL-3.0-or-later
// The platform operations, acting on the current machine. Each one is written to the trace
// (when one is kept) as: program time in ms, its name, its arguments.
#include "platform/graphics.h"

#include <array>
#include <new>
#include <ostream>
#include <sstream>
#include <type_traits>

#include "pc/catalogue.h"
#include "pc/cp437.h"
#include "pc/machine.h"

namespace platform {

// Free functions pass graphics, keyboard, console and table requests to the current machine's
// adapter, its console or its host's data sink. Most go through call() first, which records the
// arguments as they arrive and reports activity, and only then act. Text turns UTF-8 into code
// page 437 bytes once, when it is built, and drawing and tracing both use those bytes. The table
// functions skip the trace and do nothing when there is no sink.
Text::Text(const char* utf8) : Text(std::string_view(utf8)) {}

// The first attempt is all or nothing; if it fails, the loop below starts again from the first
// character and converts piece by piece.
Text::Text(std::string_view utf8) {
    if (auto bytes = pc::cp437::fromUtf8(utf8)) {
        bytes_ = std::move(*bytes);
        return;
    }
    // Not valid UTF-8 or outside code page 437: keep what can be kept, mark the rest.
    while (!utf8.empty()) {
        const auto c = pc::cp437::nextUtf8(utf8);
        if (!c) {
            // Dropping one byte makes sure the loop moves on, and decoding resumes at the next
            // byte. A character that decodes but has no code page 437 byte costs a single '?',
            // however many bytes it took.
            utf8.remove_prefix(1);
            bytes_.push_back('?');
            continue;
        }
        const auto b = pc::cp437::fromUnicode(*c);
        bytes_.push_back(b ? static_cast<char>(*b) : '?');
    }
}

// Untraced: a text, not an operation of the program's libraries.
const char* tr(const char* italian) {
    // Works without a machine too. The result may be the argument's own pointer, so the argument
    // must live as long as the result is used.
    const pc::Machine* m = pc::Machine::currentOrNull();
    return m && m->catalogue() ? pc::translate(m->catalogue(), italian) : italian;
}

// The context is part of the lookup key, so one Italian text can have several translations. If the
// pair has no entry the Italian is returned; an entry without context is not tried.
const char* trc(const char* context, const char* italian) {
    const pc::Machine* m = pc::Machine::currentOrNull();
    return m && m->catalogue() ? pc::translate(m->catalogue(), context, italian) : italian;
}

Text Text::fromChar(char cp437) {
    Text t;
    // The byte is stored as it is, with no UTF-8 decoding. Giving a count of 1 keeps even a 0 byte
    // as a character.
    t.bytes_.assign(1, cp437);
    return t;
}

// For bytes already in code page 437. The UTF-8 constructor would spoil them: a lone 0x82, an
// accented e there, is not valid UTF-8 and would become '?'.
Text Text::fromBytes(std::string bytes) {
    Text t;
    t.bytes_ = std::move(bytes);
    return t;
}

namespace {

pc::Machine& pcm() { return pc::Machine::current(); }

void put(std::ostream& o, const Text& t) {
    // Control characters (a key's 0, say) are written as \xNN so that a line stays a line.
    o << '"';
    for (char c : t.bytes()) {
        // Where char is signed, 0x82 would be negative, pass the test for control characters and
        // index kHex below its start.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F) {
            static const char kHex[] = "0123456789ABCDEF";
            o << "\\x" << kHex[b >> 4] << kHex[b & 15];
        } else {
            if (c == '"' || c == '\\') o << '\\';
            o << pc::cp437::toUtf8(std::string_view(&c, 1));
        }
    }
    o << '"';
}
void put(std::ostream& o, const std::string& s) { put(o, Text::fromBytes(s)); }
// Without this overload a bool would match the integral template and print as 1 or 0.
void put(std::ostream& o, bool b) { o << (b ? "true" : "false"); }
// Widening makes the 8-bit column, row and colour arguments print as numbers: 65 is written 65,
// not A.
template <typename T>
requires std::is_integral_v<T>
void put(std::ostream& o, T v) { o << static_cast<long long>(v); }
// Only the size is traced, never the contents.
void put(std::ostream& o, const ImageBuffer& b) { o << '[' << b.size() << ']'; }

// Records the call and counts it as activity (KeyPressed does its own bookkeeping).
template <typename... Args>
void call(const char* name, const Args&... args) {
    pc::Machine& m = pcm();
    if (std::ostream* o = m.trace()) {
        // The line is composed in a local stream, so formatting flags set on the trace stream do
        // not affect the numbers, and nothing is formatted when no trace is kept.
        std::ostringstream line;
        line << m.now() / 1000 << ' ' << name;
        ((line << ' ', put(line, args)), ...);
        line << '\n';
        *o << line.str();
    }
    m.noteActivity();
}

}  // namespace

// --- Graphics ---------------------------------------------------------------------------------

void DetectGraph(Whole& driver, Whole& mode) {
    // The arguments are outputs here, so their incoming values are not traced.
    call("DetectGraph");
    int d = 0, m = 0;
    pc::Adapter::detect(d, m);
    driver = static_cast<Whole>(d);
    mode = static_cast<Whole>(m);
}

// The trace shows the driver and mode as requested; whatever initGraph leaves in d and m is copied
// back to the caller. The path goes no further than the trace.
void InitGraph(Whole& driver, Whole& mode, const std::string& path) {
    call("InitGraph", driver, mode, path);
    int d = driver, m = mode;
    pcm().initGraph(d, m);
    driver = static_cast<Whole>(d);
    mode = static_cast<Whole>(m);
}

Whole GraphResult() {
    call("GraphResult");
    return static_cast<Whole>(pcm().adapter().graphResult());
}

std::string GraphErrorMsg(Whole code) {
    call("GraphErrorMsg", code);
    return pc::Adapter::errorMessage(code);
}

void CloseGraph() {
    call("CloseGraph");
    pcm().closeGraph();
}

void ClearDevice() {
    call("ClearDevice");
    pcm().adapter().clearDevice();
}

void SetBkColor(Word color) {
    call("SetBkColor", color);
    pcm().adapter().setBkColor(color);
}

// The adapter keeps the low four bits, so 17 selects colour 1 while the trace still shows 17.
void SetColor(Word color) {
    call("SetColor", color);
    pcm().adapter().setColor(color);
}

void SetLineStyle(Word style, Word pattern, Word thickness) {
    call("SetLineStyle", style, pattern, thickness);
    pcm().adapter().setLineStyle(style, pattern, thickness);
}

void SetFillStyle(Word pattern, Word color) {
    call("SetFillStyle", pattern, color);
    pcm().adapter().setFillStyle(pattern, color);
}

// Only bit 0 matters to the adapter: 1 and 3 turn XOR drawing on, 0 and 2 turn it off.
void SetWriteMode(Whole mode) {
    call("SetWriteMode", mode);
    pcm().adapter().setWriteMode(mode);
}

void SetActivePage(Word page) {
    call("SetActivePage", page);
    pcm().adapter().setActivePage(page);
}

void SetVisualPage(Word page) {
    call("SetVisualPage", page);
    pcm().adapter().setVisualPage(page);
}

void PutPixel(Whole x, Whole y, Word color) {
    call("PutPixel", x, y, color);
    pcm().adapter().putPixel(x, y, color);
}

void Line(Whole x1, Whole y1, Whole x2, Whole y2) {
    call("Line", x1, y1, x2, y2);
    pcm().adapter().line(x1, y1, x2, y2);
}

void MoveTo(Whole x, Whole y) {
    call("MoveTo", x, y);
    pcm().adapter().moveTo(x, y);
}

void LineTo(Whole x, Whole y) {
    call("LineTo", x, y);
    pcm().adapter().lineTo(x, y);
}

void Rectangle(Whole x1, Whole y1, Whole x2, Whole y2) {
    call("Rectangle", x1, y1, x2, y2);
    pcm().adapter().rectangle(x1, y1, x2, y2);
}

void Circle(Whole x, Whole y, Word radius) {
    call("Circle", x, y, radius);
    pcm().adapter().circle(x, y, radius);
}

void Bar(Whole x1, Whole y1, Whole x2, Whole y2) {
    call("Bar", x1, y1, x2, y2);
    pcm().adapter().bar(x1, y1, x2, y2);
}

void Bar3D(Whole x1, Whole y1, Whole x2, Whole y2, Word depth, bool top) {
    call("Bar3D", x1, y1, x2, y2, depth, top);
    pcm().adapter().bar3d(x1, y1, x2, y2, depth, top);
}

// The number of values varies with numPoints, so this does by hand what call() does: the trace
// line and noteActivity() must both stay. The array must hold at least numPoints points. A
// triangle is traced as the count 3 followed by six coordinates.
void FillPoly(Word numPoints, const PointType* points) {
    pc::Machine& m = pcm();
    std::vector<pc::IntPoint> pts;
    pts.reserve(numPoints);
    for (Word i = 0; i < numPoints; ++i) pts.push_back({points[i].x, points[i].y});
    if (std::ostream* o = m.trace()) {
        std::ostringstream line;
        line << m.now() / 1000 << " FillPoly " << numPoints;
        for (const auto& p : pts) line << ' ' << p.x << ' ' << p.y;
        *o << line.str() << '\n';
    }
    m.noteActivity();
    m.adapter().fillPoly(pts);
}

void SetTextStyle(Word font, Word direction, Word size) {
    call("SetTextStyle", font, direction, size);
    pcm().adapter().setTextStyle(font, direction, size);
}

void SetTextJustify(Word horizontal, Word vertical) {
    call("SetTextJustify", horizontal, vertical);
    pcm().adapter().setTextJustify(horizontal, vertical);
}

void OutTextXY(Whole x, Whole y, const Text& text) {
    call("OutTextXY", x, y, text);
    pcm().adapter().outTextXY(x, y, text.bytes());
}

void OutText(const Text& text) {
    call("OutText", text);
    pcm().adapter().outText(text.bytes());
}

Word ImageSize(Whole x1, Whole y1, Whole x2, Whole y2) {
    call("ImageSize", x1, y1, x2, y2);
    return static_cast<Word>(pcm().adapter().imageSize(x1, y1, x2, y2));
}

// The size in the trace is the buffer's size before the capture.
void GetImage(Whole x1, Whole y1, Whole x2, Whole y2, ImageBuffer& buffer) {
    call("GetImage", x1, y1, x2, y2, buffer);
    pcm().adapter().getImage(x1, y1, x2, y2, buffer);
}

void PutImage(Whole x, Whole y, const ImageBuffer& buffer, Word op) {
    call("PutImage", x, y, buffer, op);
    pcm().adapter().putImage(x, y, buffer, op);
}

void GetMem(ImageBuffer& buffer, Word size) {
    call("GetMem", size);
    try {
        // Any earlier contents are replaced by zeros; a size of 0 leaves the buffer empty.
        buffer.assign(size, 0);
    } catch (const std::bad_alloc&) {
        throw pc::RuntimeError{203};  // the heap is exhausted, as the run time reported it
    }
}

void FreeMem(ImageBuffer& buffer) {
    call("FreeMem", buffer);
    // Swapping with a temporary gives the storage back, which clear() would not do. The buffer
    // ends up empty, so freeing it again does no harm.
    ImageBuffer().swap(buffer);
}

// --- Keyboard, time, speaker ---------------------------------------------------------------------

char ReadKey() {
    // Traced before waiting, so the time shown is when the program began to wait, not when the key
    // came.
    call("ReadKey");
    return pcm().waitKey();
}

bool KeyPressed() {
    pc::Machine& m = pcm();
    // Traced directly because call() would also count every poll as activity.
    if (std::ostream* o = m.trace()) *o << m.now() / 1000 << " KeyPressed\n";
    return m.keyPressed();
}

void Delay(Word ms) {
    call("Delay", ms);
    pcm().delay(ms);
}

void Sound(Word hz) {
    call("Sound", hz);
    pcm().sound(hz);
}

void NoSound() {
    call("NoSound");
    pcm().noSound();
}

void PaceFrame() {
    call("PaceFrame");
    pcm().paceFrame();
}

// --- Console --------------------------------------------------------------------------------------

void GotoXY(std::uint8_t column, std::uint8_t row) {
    call("GotoXY", column, row);
    pcm().console().gotoXY(column, row);
}

void TextColor(std::uint8_t color) {
    call("TextColor", color);
    pcm().console().textColor(color);
}

void TextBackground(std::uint8_t color) {
    call("TextBackground", color);
    pcm().console().textBackground(color);
}

// The value is not traced, as it is not known yet. After a word that is not a number, v is 0 and
// IOResult gives the error.
void ReadReal(Real& v) {
    call("ReadReal");
    pcm().console().readReal(v);
}

void ReadChar(char& c) {
    call("ReadChar");
    pcm().console().readChar(c);
}

// Reading resets the result to 0, and the next ReadReal or ReadChar overwrites it, so ask straight
// after the read in question.
Whole IOResult() {
    call("IOResult");
    return static_cast<Whole>(pcm().console().ioResult());
}

void Halt(Whole code) {
    call("Halt", code);
    // Control never returns to the caller: the exception carries the code up to whoever catches
    // ProgramExit, and a catch-all on the way would stop the exit.
    throw hosts::ProgramExit{code};
}

// --- Tables: to the host, untraced, and not activity (a screen that only polls stays idle) ------

namespace {

// The returned span points into out, so out must outlive it. Values past N are dropped without
// notice: of 50 values with N at 48, the first 48 are kept. Each value is narrowed to double.
template <std::size_t N>
std::span<const hosts::DataValue> asDoubles(std::initializer_list<TableValue> values, std::array<hosts::DataValue, N>& out) {
    std::size_t n = 0;
    for (const TableValue& v : values)
        if (n < N) out[n++] = {v.column, static_cast<double>(v.value)};
    return {out.data(), n};
}

// Shared by the inputs and the rows; a table with more columns needs this raised, or it loses its
// last ones.
constexpr std::size_t kMostColumns = 48;

}  // namespace

namespace {

// The machine's sink, if there is a machine and its host keeps tables: the motion of the rod also
// runs without any machine (its tests).
hosts::DataSink* tableSink() {
    // Uses currentOrNull() rather than pcm(). A non-null sink therefore implies a machine, which
    // is why the functions below may call pcm().now() once they have one.
    pc::Machine* m = pc::Machine::currentOrNull();
    return m != nullptr ? m->host().data() : nullptr;
}

}  // namespace

bool TableWanted() { return tableSink() != nullptr; }

void TableBegin(const char* demonstration, std::initializer_list<TableValue> inputs) {
    if (hosts::DataSink* sink = tableSink()) {
        std::array<hosts::DataValue, kMostColumns> values;
        // The span refers to a local array, so the sink must copy whatever it keeps beyond this
        // call; the same holds for rows.
        sink->begin(demonstration, asDoubles(inputs, values), pcm().now());
    }
}

void TableRow(std::initializer_list<TableValue> values) {
    if (hosts::DataSink* sink = tableSink()) {
        std::array<hosts::DataValue, kMostColumns> row;
        sink->row(asDoubles(values, row), pcm().now());
    }
}

void TableAmend(const char* column, Extended value) {
    // Unlike the other table calls, this one passes no time to the sink.
    if (hosts::DataSink* sink = tableSink()) sink->amend(column, static_cast<double>(value));
}

void TableEnd() {
    if (hosts::DataSink* sink = tableSink()) sink->end(pcm().now());
}

}  // namespace platform
