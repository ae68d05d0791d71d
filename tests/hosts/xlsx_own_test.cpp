// SPDX-License-Identifier: GPL-3.0-or-later
// The browser's workbooks, natively: our deflate read back by zlib's inflate, our ZIP by Python's
// zipfile and unzip, and our workbooks by openpyxl (tests/hosts/xlsx_dump.py) beside the ones
// libxlsxwriter makes of the same run of the real program.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/files/deflate.h"
#include "hosts/files/table.h"
#include "tests/support/run.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// --- Deflate ----------------------------------------------------------------------------------

Bytes randomBytes(std::size_t n, unsigned seed) {
    // The standard fixes what mt19937 yields for a seed, so the same seed gives the same bytes on
    // any platform. Each draw is cut to its low eight bits.
    std::mt19937 g(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(g());
    return b;
}

void append(Bytes& to, const Bytes& from, std::size_t at, std::size_t n) {
    to.insert(to.end(), from.begin() + static_cast<std::ptrdiff_t>(at), from.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Rows of a sheet as the workbooks hold them: the text deflate is here for.
Bytes sheetText(std::size_t rows) {
    std::string s;
    for (std::size_t r = 0; r < rows; ++r) {
        // Row 1 of a sheet holds the headers, so the table's row 0 is the sheet's row 2.
        const std::string n = std::to_string(r + 2);
        s += "<row r=\"" + n + "\">";
        for (int c = 0; c < 12; ++c) {
            // The first six columns change on each row and mostly need many digits; the last six
            // hold 60 to 110 in steps of ten, the same on each row. Text of both kinds, one hard
            // to copy and one easy, is thus mixed in each line.
            const double v = c < 6 ? std::sin(static_cast<double>(r) * 0.01 + c) * 300 : static_cast<double>(c * 10);
            // One letter is enough for the column, since twelve columns end at L.
            s += "<c r=\"" + std::string(1, static_cast<char>('A' + c)) + n + "\"><v>" + hosts::shortestDecimal(v) + "</v></c>";
        }
        s += "</row>";
    }
    return {s.begin(), s.end()};
}

struct DeflateCase {
    const char* name;
    Bytes data;
    double overZlib;  // our size at most this much beyond zlib's at its default level
};

std::vector<DeflateCase> deflateCases() {
    std::vector<DeflateCase> cases;
    cases.push_back({"empty", {}, 0});
    cases.push_back({"oneByte", {'x'}, 0});
    // A copy covers 258 bytes at most, so after the first letter the other 1048575 need at least
    // 4065 copies.
    cases.push_back({"longRun", Bytes(1 << 20, 'a'), 0.6});
    // Runs and copies of every length about the longest a copy takes (258), apart.
    Bytes around;
    const Bytes phrase = randomBytes(600, 3);
    // Each pass writes a run of n equal bytes, then the first n bytes of the phrase, then a bar.
    // The letter changes with n, so runs don't join. The phrase can be copied from the pass before
    // for n - 1 bytes, where that pass had its bar: at n = 259 that is a copy of 258.
    for (std::size_t n = 250; n <= 262; ++n) {
        around.insert(around.end(), n, static_cast<std::uint8_t>('a' + n % 7));
        append(around, phrase, 0, n);
        around.push_back('|');
    }
    cases.push_back({"lengthsAbout258", around, 0.3});
    // Random bytes offer next to nothing to copy, so this tests what the writer adds when it can't
    // shrink the data: about 2000 bytes over zlib's size are allowed for 200000.
    cases.push_back({"incompressible", randomBytes(200000, 5), 0.01});
    // Copies from as far back as a copy may reach, and beyond: 3 random blocks of 30000 bytes,
    // then pieces again from 32767, 32768 and 32769 bytes back.
    const Bytes block = randomBytes(30000, 9);
    Bytes far;
    // The block is random in itself, but its second and third times lie 30000 bytes after the one
    // before, within deflate's window of 32768, and can be copied.
    for (int i = 0; i < 3; ++i) far.insert(far.end(), block.begin(), block.end());
    for (const std::size_t back : {32767u, 32768u, 32769u, 40000u, 3u}) {
        // Fresh random bytes, seeded by the distance so that they differ from piece to piece, keep
        // the repeated pieces apart.
        const Bytes filler = randomBytes(5000, static_cast<unsigned>(back));
        far.insert(far.end(), filler.begin(), filler.end());
        append(far, far, far.size() - back, 300);
    }
    cases.push_back({"farRepeats", far, 0.1});
    cases.push_back({"sheetRows", sheetText(20000), 0.1});
    return cases;
}

// Unpacks a raw deflate stream in one call. The bytes are returned whatever happens; only status
// tells whether the stream ended properly, so the caller must check both.
Bytes inflateRaw(const Bytes& packed, std::size_t expected, int& status) {
    // The spare byte lets a stream that yields too much show as a longer result, and gives inflate
    // somewhere to point even when nothing is expected.
    Bytes out(expected + 1);
    z_stream z{};
    // Negative window bits tell zlib that the data is bare deflate, with no header or checksum
    // around it; 15 is the full window of 32 KiB.
    inflateInit2(&z, -15);
    z.next_in = const_cast<Bytef*>(packed.data());
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Z_FINISH asks for everything at once. Z_STREAM_END comes back only when the final block has
    // been read to its end; a stream cut short gives another status.
    status = inflate(&z, Z_FINISH);
    // Cut to what inflate wrote (erase, which never grows it).
    out.erase(out.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(z.avail_out, out.size())), out.end());
    // Inflate stops at the final block and would report success with input left over, so what
    // remains is looked at separately.
    const bool allRead = z.avail_in == 0;
    inflateEnd(&z);
    if (!allRead) status = Z_DATA_ERROR;  // bytes after the last block
    return out;
}

// The measure for our own sizes. It asks for raw deflate too, so neither side carries a header or
// checksum that would spoil the comparison.
std::size_t zlibSize(const Bytes& data) {
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound gives the most this stream can need, so the single deflate call below has room
    // to finish. It is asked after the init because the answer depends on the settings.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    const std::size_t n = out.size() - z.avail_out;
    deflateEnd(&z);
    return n;
}

// The input is packed twice, whole and in pieces, and both results must inflate to the same bytes.
// The two streams needn't be equal to each other; only the whole one is measured against zlib.
TEST(Deflate, ZlibInflatesWhatItWrites) {
    for (const DeflateCase& c : deflateCases()) {
        SCOPED_TRACE(c.name);
        const Bytes whole = hosts::deflate(c.data.data(), c.data.size());
        // The same stream given in pieces of every size, from one byte to more than the window.
        Bytes pieces;
        {
            hosts::Deflater d(pieces);
            std::mt19937 g(11);
            for (std::size_t at = 0; at < c.data.size();) {
                // About a third of the pieces are 0 to 3 bytes long, the rest up to 69999, cut to
                // what is left. A piece of 0 bytes is a write that must change nothing; the loop
                // then draws again. For the empty case there is no write, and finish alone must
                // make a valid stream.
                const std::size_t n = std::min<std::size_t>(c.data.size() - at, g() % 3 == 0 ? g() % 4 : g() % 70000);
                d.write(c.data.data() + at, n);
                at += n;
            }
            d.finish();
        }
        // The cast makes both pointers the same type, without which the braced list has no single
        // element type.
        for (const Bytes* packed : {&whole, static_cast<const Bytes*>(&pieces)}) {
            int status = 0;
            const Bytes back = inflateRaw(*packed, c.data.size(), status);
            EXPECT_EQ(status, Z_STREAM_END);
            // Compared inside EXPECT_TRUE so that a failure prints two sizes and not up to
            // megabytes of bytes.
            EXPECT_TRUE(back == c.data) << "inflated " << back.size() << " of " << c.data.size() << " bytes";
        }
        if (c.overZlib > 0) {
            const std::size_t theirs = zlibSize(c.data);
            // For 10000 bytes from zlib and a margin of 0.1 the limit is 11064. The fixed 64 keeps
            // small outputs from failing over a few bytes.
            EXPECT_LE(static_cast<double>(whole.size()), static_cast<double>(theirs) * (1 + c.overZlib) + 64)
                << "ours " << whole.size() << ", zlib's " << theirs << " of " << c.data.size();
        }
    }
}

TEST(Deflate, Crc32IsZlibs) {
    for (const DeflateCase& c : deflateCases()) {
        SCOPED_TRACE(c.name);
        const auto theirs = static_cast<std::uint32_t>(crc32(0, c.data.data(), static_cast<uInt>(c.data.size())));
        EXPECT_EQ(hosts::crc32(c.data.data(), c.data.size()), theirs);
        const std::size_t half = c.data.size() / 3;  // and in two pieces
        // The third argument carries the checksum on from the first piece. The cut is at a third
        // of the data, so with one byte the first piece is empty and its checksum must be a
        // neutral start.
        EXPECT_EQ(hosts::crc32(c.data.data() + half, c.data.size() - half, hosts::crc32(c.data.data(), half)), theirs);
    }
}

// --- Numbers ------------------------------------------------------------------------------------

// The significant digits of a decimal as the tables write it (sign, point and exponent left out).
std::size_t significantDigits(const std::string& s) {
    // Zeros at either end only place the point, so they aren't counted: 0.05000000000001137 has 16
    // digits, 1200 has 2, and 0 has none.
    std::string digits;
    // Without an exponent find gives npos, and substr then takes the whole text.
    for (const char ch : s.substr(0, s.find('e')))
        if (ch >= '0' && ch <= '9') digits += ch;
    // If the digits are all zeros nothing is found, and the minimum turns npos into the length, so
    // the string is emptied.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    return digits.size();
}

// The tables' numbers (both writers' and the CSV's): read back as the same double, and no fewer
// digits would, worked where a layout or a search could go wrong: whole numbers about 2^53,
// powers of two (where a digit more may read back worse), the smallest and largest doubles.
TEST(ShortestDecimal, IsTheFewestDigitsThatReadBack) {
    // Expected texts written by hand. 9007199254740993.0 prints as ...992 because the literal is
    // rounded to an even neighbour before the printer sees it; 123456789012345678.0 needs only 17
    // digits and is filled up with a zero.
    const std::vector<std::pair<double, const char*>> worked = {
        {0.1, "0.1"},
        {4.9, "4.9"},
        {-347, "-347"},
        {0.05000000000001137, "0.05000000000001137"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000"},
        {1e-7, "0.0000001"},
        {1.5e-8, "1.5e-8"},
        {0.000001, "0.000001"},
        {123456789012345678.0, "123456789012345680"},
        {9007199254740993.0, "9007199254740992"},
        {9007199254740994.0, "9007199254740994"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {0.3, "0.3"},
        {2.0 / 3, "0.6666666666666666"},
        {-0.0, "-0"},
        {std::ldexp(1.0, -1022), "2.2250738585072014e-308"},
    };
    for (const auto& [v, text] : worked) EXPECT_EQ(hosts::shortestDecimal(v), text);

    std::vector<double> values;
    // Steps of 3 from -1074 land exactly on 1023, so both ends are tried. At 1023, 2 * p is
    // infinite, which still serves nextafter as a direction.
    for (int e = -1074; e <= 1023; e += 3) {
        const double p = std::ldexp(1.0, e);
        values.insert(values.end(), {p, -p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p)});
    }
    std::mt19937_64 g(1);
    for (int i = 0; i < 3000; ++i) {
        std::uint64_t bits = g();
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        // NaN would fail the comparison below even if printed rightly, and infinity has no digits
        // to count.
        if (std::isfinite(v)) values.push_back(v);
        values.push_back(157 + 100 * std::sin(i * 0.37));
        // A whole number divided by 1000, so these have at most three decimals and a short text is
        // expected, unlike the sines above.
        values.push_back(std::round(std::sin(i) * 1e6) / 1000);
        // Whole numbers from 32 below 2^53 to 31 above. Past 2^53 only even ones exist, so odd
        // sums are rounded. The cast to a signed type comes before the subtraction, which would
        // wrap round otherwise.
        values.push_back(9007199254740992.0 + static_cast<double>(static_cast<long long>(g() % 64) - 32));
    }
    for (const double v : values) {
        const std::string s = hosts::shortestDecimal(v);
        ASSERT_EQ(std::strtod(s.c_str(), nullptr), v) << s;
        const std::size_t digits = significantDigits(s);
        // All shorter lengths are tried, not just the next one down. For 2/3, with 16 digits, that
        // makes 15 attempts; for 0.3, with one digit, the loop doesn't run.
        for (std::size_t fewer = 1; fewer < digits; ++fewer) {
            char buf[40];
            // In %e one digit stands before the point, so a precision of fewer - 1 gives fewer
            // digits in all.
            std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(fewer) - 1, v);
            ASSERT_NE(std::strtod(buf, nullptr), v) << s << " has " << digits << " digits, but " << buf << " reads back";
        }
    }
}

// --- Reading back with Python -------------------------------------------------------------------

const char* const kPython = "/usr/bin/python3";

// Splits the dump's output into lines and these at tabs. Empty fields are kept, and a line without
// a tab is one field, so each line has at least a field 0 that can be read unchecked.
std::vector<std::vector<std::string>> linesOf(const std::string& text) {
    std::vector<std::vector<std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::size_t from = 0;
        for (std::size_t tab; (tab = line.find('\t', from)) != std::string::npos; from = tab + 1)
            fields.push_back(line.substr(from, tab - from));
        // What follows the last tab, or the whole line if there is none; it may be empty, as the
        // bytes of an empty ZIP entry are.
        fields.push_back(line.substr(from));
        lines.push_back(std::move(fields));
    }
    return lines;
}

// Returns nothing because ASSERT_TRUE needs a void function. A failure there leaves this function
// only; the calling test runs on.
void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

// The archive is built twice, without and with an entry whose size bound passes 32 bits. The bound
// given to begin, not the real size, decides on ZIP64, so the format can be tried without writing
// gigabytes.
TEST(Zip, PythonAndUnzipReadPlainAndZip64Entries) {
    const std::string dir = testing_support::scratchDir();
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "<v>" + std::to_string(i * 7) + "</v>";
    struct Entry {
        std::string name, bytes;
        std::uint64_t bound;
    };
    const std::vector<Entry> entries = {{"a.txt", "hello, world", 100},
                                        {"xl/worksheets/sheet1.xml", text, std::uint64_t{5} << 30},  // may pass 4 GiB
                                        {"empty", "", 0}};
    for (const bool withBig : {false, true}) {
        SCOPED_TRACE(withBig ? "with an entry bound past 4 GiB" : "plain");
        hosts::ZipWriter zip;
        for (const Entry& e : entries) {
            // The entry with the 5 GiB bound is left out of the plain archive. The same condition
            // stands in the reading loop below and must stay the same, or lines and entries fall
            // out of step.
            if (!withBig && e.bound > 0xffffffffu) continue;
            zip.begin(e.name, e.bound);
            // The text goes in by pieces of up to 1000 bytes. For the empty entry add isn't called
            // at all, and begin followed by end must still make an entry.
            for (std::size_t at = 0; at < e.bytes.size(); at += 1000) zip.add(std::string_view(e.bytes).substr(at, 1000));
            EXPECT_TRUE(zip.end());
        }
        const Bytes archive = zip.finish();
        const std::string file = dir + (withBig ? "/big.zip" : "/plain.zip");
        writeFile(file, archive);
        // The end record of ZIP64 is there only when an entry needs it.
        const std::string raw(archive.begin(), archive.end());
        // These four bytes open the ZIP64 end record; the ordinary end record starts with PK 5 6
        // and wouldn't match.
        EXPECT_EQ(raw.find("PK\x06\x06") != std::string::npos, withBig);

        const auto read = testing_support::runProgram(kPython, {XLSX_DUMP, "--zip", file});
        ASSERT_EQ(read.exitCode, 0) << read.err;
        const auto lines = linesOf(read.out);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], (std::vector<std::string>{"testzip", "ok"}));
        std::size_t i = 1;
        for (const Entry& e : entries) {
            if (!withBig && e.bound > 0xffffffffu) continue;
            ASSERT_LT(i, lines.size());
            const auto& l = lines[i++];
            ASSERT_EQ(l.size(), 6u);
            EXPECT_EQ(l[1], e.name);
            EXPECT_EQ(l[2], std::to_string(e.bytes.size()));
            // Eight hexadecimal digits and the closing zero.
            char crc[9];
            std::snprintf(crc, sizeof crc, "%08lx",
                          crc32(0, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size())));
            EXPECT_EQ(l[3], crc);
            // The extra field comes as hexadecimal text, and its id is stored low byte first, so
            // id 1 reads 0100. Searching backwards from position 0 tests whether the text starts
            // with it.
            EXPECT_EQ(l[4].rfind("0100", 0) == 0, e.bound > 0xffffffffu) << "extra field " << l[4];  // ZIP64's, id 1
            EXPECT_EQ(l[5], e.bytes);
        }
        // Nothing may be left over: an entry too many in the archive would show here.
        EXPECT_EQ(i, lines.size());
        const auto unzip = testing_support::runProgram("/usr/bin/unzip", {"-tq", file});
        EXPECT_EQ(unzip.exitCode, 0) << unzip.out << unzip.err;
    }
}

// A workbook as openpyxl reads it (xlsx_dump.py): every fact, and the cells by sheet and place.
struct Dump {
    // Kept in the order printed, so comparing two of these lists also compares the order of sheets
    // and series.
    std::vector<std::vector<std::string>> facts;  // all but the cells
    // By sheet, then by place such as B3; the pair is the cell's type and its text.
    std::map<std::string, std::map<std::string, std::pair<std::string, std::string>>> cells;
    bool has(const std::vector<std::string>& fact) const {
        for (const auto& f : facts)
            if (f == fact) return true;
        return false;
    }
};

// Empty, with the test skipped, where openpyxl is not installed.
std::optional<Dump> dumpOf(const std::string& file) {
    const auto read = testing_support::runProgram(kPython, {XLSX_DUMP, file});
    // Exit code 77 is how the script says that it can't run here; any other failure is an error of
    // the test.
    if (read.exitCode == 77) return std::nullopt;
    // EXPECT and not ASSERT, because the latter can't be used in a function that returns a value.
    // After a failure the dump holds whatever was printed.
    EXPECT_EQ(read.exitCode, 0) << file << ": " << read.err;
    Dump d;
    for (auto& l : linesOf(read.out)) {
        // A cell line has exactly five fields: the word, sheet, place, type and text. Lines of any
        // other shape go to the facts, where a comparison will meet them.
        if (l.size() == 5 && l[0] == "cell") d.cells[l[1]][l[2]] = {l[3], l[4]};
        else d.facts.push_back(std::move(l));
    }
    return d;
}

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// Spreadsheet letters have no zero, hence the c - 1 at each step: 0 is A and 25 is Z, while 26
// becomes 27, gives A, leaves 1, gives A again, and so makes AA.
std::string columnLetters(std::size_t c) {
    std::string s;
    for (++c; c > 0; c = (c - 1) / 26) s.insert(s.begin(), static_cast<char>('A' + (c - 1) % 26));
    return s;
}

// --- Workbooks of the real program --------------------------------------------------------------

struct Csv {
    std::vector<std::string> columns;
    std::vector<std::vector<double>> rows;
    // A name that isn't there gives columns.size(), one past the last index, not an error.
    std::size_t column(const std::string& name) const {
        return static_cast<std::size_t>(std::find(columns.begin(), columns.end(), name) - columns.begin());
    }
};

// Reads the plain CSV that the tables use: commas split fields wherever they stand, with no notion
// of quotes.
Csv readCsv(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Csv csv;
    std::string line;
    auto split = [](std::string l) {
        // getline takes off the LF only; a CR left behind would stay in the last column's name and
        // no lookup would find it.
        if (!l.empty() && l.back() == '\r') l.pop_back();
        std::vector<std::string> f;
        std::stringstream s(l);
        for (std::string x; std::getline(s, x, ',');) f.push_back(x);
        return f;
    };
    if (std::getline(in, line)) csv.columns = split(line);
    while (std::getline(in, line)) {
        std::vector<double> row;
        for (const auto& f : split(line)) row.push_back(number(f));
        csv.rows.push_back(std::move(row));
    }
    return csv;
}

// One way of driving the program and the chart expected from it. The first of ys is also the y of
// the marked points when marked is set.
struct RunCase {
    const char* name;
    const char* keys;
    const char* x;                // the chart's x column
    std::vector<const char*> ys;  // its lines' y columns
    bool marked;                  // the rod's bounces on a sheet of their own
    bool downward;
};

// GoogleTest finds this by its name when it prints a parameter, and shows the case's name instead
// of the raw bytes of the struct.
void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// The same run three times, its table written by the program as libxlsxwriter's workbook
// (native.xlsx) and as CSV (table.csv), and by the program with our writer (own.xlsx).
class ProgramWorkbook : public ::testing::TestWithParam<RunCase> {
protected:
    // Runs before each test of each case. If a run of the program fails, the fatal assertion keeps
    // GoogleTest from starting the test's body, which would find files missing.
    void SetUp() override {
        const std::string keys = std::string("tc{wait 400}") + GetParam().keys;
        // The extension of the file after --data selects the format, which is how one program
        // gives both native.xlsx and table.csv.
        for (const auto& [program, file] :
             {std::pair{MOTOGRAF_EXE, "native.xlsx"}, {MOTOGRAF_EXE, "table.csv"}, {OWN_XLSX_EXE, "own.xlsx"}}) {
            const auto run = testing_support::runProgram(program, {"--headless", "--keys", keys, "--data", dir + "/" + file});
            ASSERT_EQ(run.exitCode, 0) << program << " " << file << ": " << run.err;
        }
    }
    const std::string dir = testing_support::scratchDir();
};

// The CSV supplies the numbers and libxlsxwriter's workbook the structure. The three files come
// from three separate runs, so the exact comparisons also depend on the same keys giving the same
// table each time.
TEST_P(ProgramWorkbook, ReadsBackAsLibxlsxwritersWithTheTablesNumbers) {
    const RunCase& c = GetParam();
    const Csv csv = readCsv(dir + "/table.csv");
    // With no rows the loops below would pass without checking anything, and rows[0] wouldn't
    // exist.
    ASSERT_GT(csv.rows.size(), 5u);
    const auto own = dumpOf(dir + "/own.xlsx");
    if (!own) GTEST_SKIP() << "openpyxl is not installed";
    const auto native = dumpOf(dir + "/native.xlsx");
    ASSERT_TRUE(native);

    // Sheets, their order, the one on view, the frozen headers, the chart: as libxlsxwriter's.
    EXPECT_EQ(own->facts, native->facts);
    EXPECT_TRUE(own->has({"testzip", "ok"}));
    EXPECT_TRUE(own->has({"active", "grafico"}));
    EXPECT_TRUE(own->has({"charts", "grafico", "1"}));
    // The expected order of the tabs: the values, the chart, the marked points if there are any,
    // and the inputs last.
    std::vector<std::string> sheets = {"dati", "grafico"};
    if (c.marked) sheets.push_back("rimbalzi");
    sheets.push_back("valori dati");
    std::vector<std::string> named;
    for (const auto& f : own->facts)
        if (f[0] == "sheet") named.push_back(f[1]);
    EXPECT_EQ(named, sheets);
    // A chart sheet has no rows to freeze. On the others A2 is the first cell that scrolls, so row
    // 1 stays in sight.
    for (const auto& s : sheets)
        if (s != "grafico") {
            EXPECT_TRUE(own->has({"freeze", s, "A2"})) << s;
        }

    // The chart's series, by the table's columns and rows.
    const std::string last = std::to_string(csv.rows.size() + 1);
    // For the table's second column and 100 rows this gives dati!$B$2:$B$101. The sheet's name
    // needs no quotes here.
    const auto rangeOf = [&](const char* column) {
        const std::string l = columnLetters(csv.column(column));
        return "dati!$" + l + "$2:$" + l + "$" + last;
    };
    // The lines come first and in the order of ys, so series i belongs to ys[i]; the marked points
    // take the next number after them.
    for (std::size_t i = 0; i < c.ys.size(); ++i) {
        const std::string n = std::to_string(i);
        EXPECT_TRUE(own->has({"series", n, "x", rangeOf(c.x)})) << n;
        EXPECT_TRUE(own->has({"series", n, "y", rangeOf(c.ys[i])})) << n;
        EXPECT_TRUE(own->has({"series", n, "marker", "none", "-"})) << n;
        EXPECT_TRUE(own->has({"series", n, "line", "drawn"})) << n;
    }
    // On a reversed axis the largest value is at the bottom. The x axis therefore has to cross at
    // the maximum to stay at the foot of the chart; at zero it would move to the top.
    EXPECT_TRUE(own->has({"axis", "y", "orientation", c.downward ? "maxMin" : "minMax"}));
    EXPECT_TRUE(own->has({"axis", "x", "crosses", c.downward ? "max" : "autoZero"}));
    EXPECT_TRUE(own->has({"legend", "b"}));

    // Every value the table's double, exactly, under the header of its names; libxlsxwriter's
    // 16 digits agree to the last one or two.
    const auto& values = own->cells.at("dati");
    // The header's cells and all the data's, with none missing and none besides. The lookups below
    // use at, which throws on a missing cell and so fails the test.
    EXPECT_EQ(values.size(), (csv.rows.size() + 1) * csv.columns.size());
    int inexactNatively = 0;
    for (std::size_t col = 0; col < csv.columns.size(); ++col) {
        const std::string l = columnLetters(col);
        EXPECT_EQ(values.at(l + "1"), (std::pair<std::string, std::string>{"s", csv.columns[col]}));
        for (std::size_t r = 0; r < csv.rows.size(); ++r) {
            const std::string at = l + std::to_string(r + 2);
            const auto& [type, text] = values.at(at);
            ASSERT_EQ(type, "n") << at;
            ASSERT_EQ(number(text), csv.rows[r][col]) << at;
            const auto& theirs = native->cells.at("dati").at(at);
            ASSERT_EQ(theirs.first, "n") << at;
            // The margin is relative to the value, so where the table has 0 it shrinks to nothing
            // and libxlsxwriter's cell must be 0 as well.
            ASSERT_NEAR(number(theirs.second), csv.rows[r][col], std::abs(csv.rows[r][col]) * 1e-15) << at;
            inexactNatively += number(theirs.second) != csv.rows[r][col];
        }
    }
    std::cout << c.name << ": " << inexactNatively << " of " << csv.rows.size() * csv.columns.size()
              << " values differ from the table's doubles in libxlsxwriter's workbook, none in ours\n";

    // The marked points: the rows of the bounces, their x and y.
    if (c.marked) {
        const auto& marks = own->cells.at("rimbalzi");
        const std::size_t bounce = csv.column("bounce"), x = csv.column(c.x), y = csv.column(c.ys[0]);
        // Counts the bounces met so far. The next one is expected n + 2 rows down the marks sheet:
        // the first in row 2, the second in row 3.
        std::size_t n = 0;
        for (const auto& row : csv.rows) {
            if (row[bounce] != 1) continue;
            const std::string r = std::to_string(n + 2);
            EXPECT_EQ(number(marks.at("A" + r).second), row[x]) << r;
            EXPECT_EQ(number(marks.at("B" + r).second), row[y]) << r;
            ++n;
        }
        // A run without a bounce would have left the loop above with nothing to compare.
        EXPECT_GT(n, 0u);
        // Two columns, x and y, for the header and each bounce, and nothing else on the sheet.
        EXPECT_EQ(marks.size(), 2 * (n + 1));
        EXPECT_TRUE(own->has({"series", std::to_string(c.ys.size()), "x", "rimbalzi!$A$2:$A$" + std::to_string(n + 1)}));
        EXPECT_TRUE(own->has({"series", std::to_string(c.ys.size()), "marker", "circle", "7"}));
        EXPECT_TRUE(own->has({"series", std::to_string(c.ys.size()), "line", "none"}));
    }

    // The inputs: their names as natively, their values the table's.
    const auto& inputs = own->cells.at("valori dati");
    EXPECT_EQ(inputs.at("A1"), (std::pair<std::string, std::string>{"s", "colonna"}));
    EXPECT_EQ(inputs.at("B1"), (std::pair<std::string, std::string>{"s", "valore"}));
    // More than the two header cells, so that the loop below has at least one input to look at.
    EXPECT_GT(inputs.size(), 2u);
    // Walks down column A until a name is missing, so the number of inputs needn't be known
    // beforehand.
    for (std::size_t r = 2; inputs.count("A" + std::to_string(r)) > 0; ++r) {
        const std::string name = inputs.at("A" + std::to_string(r)).second;
        EXPECT_EQ(native->cells.at("valori dati").at("A" + std::to_string(r)).second, name);
        // An unknown name would give an index past the end of the row read on the next line.
        ASSERT_LT(csv.column(name), csv.columns.size()) << name;
        // An input has the same value on every row of the table, so the first row will do.
        EXPECT_EQ(number(inputs.at("B" + std::to_string(r)).second), csv.rows[0][csv.column(name)]) << name;
    }
}

// What a reader makes of the parts that openpyxl does not read (the chart's look, the defaults
// its XML leaves to the spreadsheet, the theme's lines): LibreOffice prints both alike.
TEST_P(ProgramWorkbook, LibreOfficePrintsItAsLibxlsxwritersPageForPage) {
    // Both tools are looked for before any work is done; the skip leaves the test at the first one
    // missing.
    for (const char* tool : {"/usr/bin/soffice", "/usr/bin/pdftoppm"})
        if (access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
    // A profile inside the scratch directory keeps this LibreOffice apart from one already
    // running, which would otherwise be handed the job. Both workbooks go through the same call
    // and so meet the same settings.
    const auto print =
        testing_support::runProgram("/usr/bin/soffice",
                                    {"-env:UserInstallation=file://" + dir + "/profile", "--headless", "--convert-to", "pdf",
                                     "--outdir", dir, dir + "/native.xlsx", dir + "/own.xlsx"},
                                    {}, 300);
    ASSERT_EQ(print.exitCode, 0) << print.out << print.err;
    for (const char* name : {"native", "own"}) {
        // Makes one PNG per page, named from the given prefix with a hyphen and the page number.
        // At 30 dots per inch the pictures stay small.
        const auto pages =
            testing_support::runProgram("/usr/bin/pdftoppm", {"-r", "30", "-png", dir + "/" + name + ".pdf", dir + "/" + name});
        ASSERT_EQ(pages.exitCode, 0) << pages.err;
    }
    std::size_t pages = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string file = entry.path().filename().string();
        // The hyphen matters: native.xlsx and native.pdf lie in the same directory and must not be
        // taken for pages.
        if (file.rfind("native-", 0) != 0) continue;
        ++pages;
        const auto read = [](const std::filesystem::path& p) {
            std::ifstream in(p, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        // The prefix native- is seven characters long, so native-2.png is paired with own-2.png.
        const std::string theirs = read(entry.path()), ours = read(entry.path().parent_path() / ("own-" + file.substr(7)));
        // A page that our workbook lacks can't be opened and reads as empty; this gives it a
        // failure of its own.
        EXPECT_FALSE(ours.empty()) << file;
        EXPECT_TRUE(ours == theirs) << "page " << file << " differs";
    }
    // Guards against a conversion that left no pictures, in which case the loop would have
    // compared nothing.
    EXPECT_GT(pages, 1u);
}

// Both tests of the fixture run for each case, and the function at the end puts the case's name
// into the test's name in place of a number.
INSTANTIATE_TEST_SUITE_P(
    Runs, ProgramWorkbook,
    ::testing::Values(
        RunCase{"rod",
                "4n{Enter}{Enter}n{Enter}{Enter}x1{Enter}1{Enter}0.05{Enter}nnnk{wait 20000}x{wait 600}0",
                "since_blow_s",
                {"yc_model_px"},
                true,
                true},
        RunCase{"rotations",
                "1{wait 600}-0.2{Enter}0.75{Enter}99{Enter}0.8{Enter}0.25{Enter}47{Enter}0.8{Enter}1.2{Enter}11{Enter}n{wait "
                "500}qn{wait "
                "10}k{wait 10}0",
                "t_frames",
                {"theta1_rad", "theta2_rad", "theta3_rad"},
                false,
                false}),
    [](const ::testing::TestParamInfo<RunCase>& i) { return std::string(i.param.name); });

// --- Tables made by hand ----------------------------------------------------------------------

// The helix's chart, on a values sheet whose name must be quoted in formulas, with names that
// XML must escape and values a spreadsheet has no number for.
TEST(OwnWorkbook, EscapesQuotesAndWritesNonNumbersAsText) {
    const double inf = std::numeric_limits<double>::infinity();
    hosts::DataTable t;
    t.demonstration = "elica";
    t.columns = {"t_s", "xr2_px", "yr2_px", "a&b <c> \"d\" 'e'", "r&d"};
    // The input is also a column, as in a kept table, and its value must be the 2.5 that ends each
    // row below.
    t.inputs = {{"r&d", 2.5}};
    // Three rows of five values, laid out row by row. NaN and both infinities are spread over two
    // rows and two columns, among them a column the chart draws.
    t.values = {0,     1.5,  -0.0,   std::nan(""),
                2.5,  //
                0.1,   inf,  5e-324, -inf,
                2.5,  //
                1e300, 1e21, 1e-7,   123456789012345678.0,
                2.5};
    hosts::WorkbookWords words;
    // The space in this name is what forces the quotes in the chart's formulas; the ampersand in
    // the next one has to be escaped in XML but must read back plain.
    words.valuesSheet = "valori dati";
    words.inputsSheet = "ingressi & co";
    words.chartSheet = "il grafico";
    const hosts::WorkbookPlan plan = hosts::workbookPlanOf(t, words);
    std::string why;
    const Bytes bytes = hosts::workbookOf(t, plan, why);
    ASSERT_FALSE(bytes.empty()) << why;
    const std::string file = testing_support::scratchDir() + "/hand.xlsx";
    writeFile(file, bytes);
    const auto d = dumpOf(file);
    if (!d) GTEST_SKIP() << "openpyxl is not installed";

    EXPECT_TRUE(d->has({"testzip", "ok"}));
    EXPECT_TRUE(d->has({"sheet", "valori dati", "work"}));
    EXPECT_TRUE(d->has({"sheet", "il grafico", "chart"}));
    EXPECT_TRUE(d->has({"sheet", "ingressi & co", "work"}));
    EXPECT_TRUE(d->has({"active", "il grafico"}));
    // The helix is drawn as yr2_px against xr2_px, columns B and C, not against time; three rows
    // fill 2 to 4.
    EXPECT_TRUE(d->has({"series", "0", "x", "'valori dati'!$B$2:$B$4"}));
    EXPECT_TRUE(d->has({"series", "0", "y", "'valori dati'!$C$2:$C$4"}));
    EXPECT_TRUE(d->has({"title", "Cammino del punto tracciato"}));
    EXPECT_TRUE(d->has({"axis", "x", "title", "XR2 (pixel)"}));
    EXPECT_TRUE(d->has({"axis", "y", "title", "YR2 (pixel)"}));

    const auto& v = d->cells.at("valori dati");
    using Cell = std::pair<std::string, std::string>;
    EXPECT_EQ(v.at("D1"), (Cell{"s", "a&b <c> \"d\" 'e'"}));
    EXPECT_EQ(v.at("D2"), (Cell{"s", "nan"}));
    EXPECT_EQ(v.at("B3"), (Cell{"s", "inf"}));
    EXPECT_EQ(v.at("D3"), (Cell{"s", "-inf"}));
    for (std::size_t r = 0; r < 3; ++r)
        for (std::size_t c = 0; c < t.columns.size(); ++c) {
            const double want = t.at(r, c);
            // The values that aren't finite were checked as text above, and NaN couldn't pass an
            // equality anyway.
            if (!std::isfinite(want)) continue;
            const Cell& got = v.at(columnLetters(c) + std::to_string(r + 2));
            EXPECT_EQ(got.first, "n");
            EXPECT_EQ(number(got.second), want) << got.second;  // -0 too, which openpyxl reads as 0
        }
    const auto& in = d->cells.at("ingressi & co");
    EXPECT_EQ(in.at("A2"), (Cell{"s", "r&d"}));
    // Compared as text here, so the input must read back as a number cell that prints as 2.5.
    EXPECT_EQ(in.at("B2"), (Cell{"n", "2.5"}));
}

// The values are left empty while the columns and the input are given. With nothing to draw, the
// chart sheet must be left out and the values sheet must take its place as the one on view.
TEST(OwnWorkbook, ATableWithoutRowsHasNoChartAndItsValuesOnView) {
    hosts::DataTable t;
    t.demonstration = "asta";
    t.columns = {"t_s", "lon_cm"};
    t.inputs = {{"lon_cm", 100}};
    std::string why;
    const Bytes bytes = hosts::workbookOf(t, hosts::workbookPlanOf(t), why);
    ASSERT_FALSE(bytes.empty()) << why;
    const std::string file = testing_support::scratchDir() + "/empty.xlsx";
    writeFile(file, bytes);
    const auto d = dumpOf(file);
    if (!d) GTEST_SKIP() << "openpyxl is not installed";
    // The complete list in order, so an extra sheet, chart or series fails the comparison too.
    const std::vector<std::vector<std::string>> facts = {
        {"testzip", "ok"},  {"sheet", "dati", "work"}, {"sheet", "valori dati", "work"},
        {"active", "dati"}, {"freeze", "dati", "A2"},  {"freeze", "valori dati", "A2"}};
    EXPECT_EQ(d->facts, facts);
    // Just the two headers.
    EXPECT_EQ(d->cells.at("dati").size(), 2u);
    EXPECT_EQ(d->cells.at("valori dati").at("A2").second, "lon_cm");
}

TEST(OwnWorkbook, RefusesSheetNamesAWorkbookCannotHold) {
    hosts::DataTable t;
    t.demonstration = "asta";
    t.columns = {"t_s"};
    t.values = {1};
    // Among the pairs are two names that differ only in case, which a workbook counts as the same,
    // a slash, apostrophes at the ends, and 32 characters where 31 is the limit.
    for (const auto& [values, inputs] : std::vector<std::pair<std::string, std::string>>{{"dati", "DATI"},
                                                                                         {"a/b", "valori dati"},
                                                                                         {"", "valori dati"},
                                                                                         {"'dati'", "valori"},
                                                                                         {std::string(32, 'x'), "valori"}}) {
        hosts::WorkbookWords w;
        w.valuesSheet = values;
        w.inputsSheet = inputs;
        std::string why;
        EXPECT_TRUE(hosts::workbookOf(t, hosts::workbookPlanOf(t, w), why).empty()) << values << " / " << inputs;
        // An empty result alone could have another cause; the reason must say that it was the
        // name.
        EXPECT_NE(why.find("cannot name a sheet"), std::string::npos) << why;
    }
}

// --- An hour of the rod ---------------------------------------------------------------------------

// 60 rows a second for an hour, 28 columns as the rod's: its own values of every digit, its
// flags and its inputs, the same on every row.
hosts::DataTable hourOfTheRod(std::size_t rows) {
    // Builds the table from formulas, so any length can be had without running the program. The
    // columns follow the order in which each row's values are pushed below.
    hosts::DataTable t;
    t.demonstration = "asta";
    t.columns = {"t_s"};
    for (int c = 1; c < 28; ++c) t.columns.push_back("c" + std::to_string(c));
    // Three of the made-up names are replaced with those the rod's plan looks for; without them
    // the workbook would have no chart and the test would time less work.
    t.columns[2] = "since_blow_s";
    t.columns[4] = "yc_model_px";
    t.columns[17] = "bounce";
    // An hour is 216000 rows of 28, or 6048000 doubles. Reserving them at once avoids the copies
    // of a growing vector.
    t.values.reserve(rows * 28);
    for (std::size_t r = 0; r < rows; ++r) {
        const double s = static_cast<double>(r) / 60;
        t.values.push_back(4.9 + s);
        // Every fourth column, yc_model_px among them, holds whole numbers; the others are sines
        // that need many digits.
        for (int c = 1; c < 17; ++c)
            t.values.push_back(c % 4 == 0 ? std::round(200 * std::sin(s * c)) : 157 + 100 * std::sin(s * 0.37 * c + c));
        // Column 17, the bounce: one row in 500, beginning with the first, which makes 432 marked
        // points in an hour.
        t.values.push_back(r % 500 == 0 ? 1 : 0);
        for (int c = 18; c < 28; ++c) t.values.push_back(c == 24 ? 0.05000000000001137 : c % 3);
    }
    return t;
}

// The most memory the process has held so far, which Linux gives in kilobytes. It never goes down,
// so only a new peak shows as growth.
long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(OwnWorkbook, AnHourOfTheRodTakesTimeLinearInItsLength) {
    const std::size_t hour = 216000;
    const hosts::DataTable whole = hourOfTheRod(hour);
    std::vector<double> seconds;
    Bytes bytes;
    // The sizes must go up: after the longest table the peak would already be high, and the
    // shorter ones would seem to need nothing.
    for (const std::size_t rows : {hour / 4, hour / 2, hour}) {
        hosts::DataTable t = whole;
        // Cuts whole rows off the end, since the values lie row by row.
        t.values.resize(rows * t.columns.size());
        const hosts::WorkbookPlan plan = hosts::workbookPlanOf(t);
        // Read after the table and its plan are made, so their memory isn't put down to the
        // writer.
        const long before = peakKb();
        // The processor's time, not the clock's: other tests may share the cores meanwhile.
        const std::clock_t start = std::clock();
        std::string why;
        bytes = hosts::workbookOf(t, plan, why);
        seconds.push_back(static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC);
        const long grown = peakKb() - before;
        ASSERT_FALSE(bytes.empty()) << why;
        std::cout << rows << " rows: " << seconds.back() << " s, " << bytes.size() / 1000 << " kB, peak memory grown by "
                  << grown / 1024 << " MiB\n";
        // Beside its output (and the vector's growth) the writer holds no more than its pieces.
#if !defined(__SANITIZE_ADDRESS__)
        // (AddressSanitizer keeps freed memory aside for a while: its peak says nothing here.)
        EXPECT_LT(grown * 1024, static_cast<long>(3 * bytes.size()) + (64 << 20));
#endif
    }
    // Linear: twice the rows, about twice the time; the bound is loose for a loaded machine.
    EXPECT_LT(seconds[2], 12 * seconds[0]);
    const std::string file = testing_support::scratchDir() + "/hour.xlsx";
    // The last pass was the full hour, so bytes still holds the largest workbook.
    writeFile(file, bytes);
    const auto unzip = testing_support::runProgram("/usr/bin/unzip", {"-tq", file}, {}, 300);
    EXPECT_EQ(unzip.exitCode, 0) << unzip.out << unzip.err;
}

}  // namespace
