// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the demonstrations, end to end: every row is a picture drawn (its positions the
// pixels of the trace, at the time of the trace), the first rows are the worked values the
// demonstrations are known by, a run with tables draws exactly what a run without draws, and
// the files are named, written and refused as the README says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run.h"
#include "tests/support/trace.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Call;
using testing_support::runProgram;

const std::string kMotograf = MOTOGRAF_EXE;

std::string read(const std::string& path) { return testing_support::readFile(path); }

// A CSV as the programs write it, checked as it is read: CR LF after every line, the header
// first, as many numbers on every line as names in the header.
struct Csv {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;

    static Csv parse(const std::string& text) {
        Csv c;
        std::size_t at = 0;
        bool header = true;
        while (at < text.size()) {
            const std::size_t end = text.find("\r\n", at);
            EXPECT_NE(end, std::string::npos) << "a line not ended by CR LF";
            if (end == std::string::npos) break;
            const std::string line = text.substr(at, end - at);
            EXPECT_EQ(line.find('\n'), std::string::npos);
            std::vector<std::string> cells;
            std::stringstream s(line);
            for (std::string cell; std::getline(s, cell, ',');) cells.push_back(cell);
            if (header) {
                c.names = cells;
                header = false;
            } else {
                EXPECT_EQ(cells.size(), c.names.size()) << line;
                std::vector<double> row;
                for (const std::string& cell : cells) {
                    char* stop = nullptr;
                    row.push_back(std::strtod(cell.c_str(), &stop));
                    EXPECT_EQ(*stop, '\0') << "not a number: " << cell;
                }
                c.rows.push_back(row);
            }
            at = end + 2;
        }
        return c;
    }
    std::size_t column(const std::string& name) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return i;
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
    double at(std::size_t row, const std::string& name) const { return rows.at(row).at(column(name)); }
    long long whole(std::size_t row, const std::string& name) const {
        const double v = at(row, name);
        EXPECT_EQ(v, std::floor(v)) << name << " of row " << row << " is not a whole number";
        return static_cast<long long>(v);
    }
};

// Two keys leave the title and the credits; the index is on view at 400 ms.
const std::string kPast = "tc{wait 400}";

std::string fields(std::initializer_list<const char*> values) {
    std::string s;
    for (const char* v : values) s += std::string(v) + "{Enter}";
    return s;
}

// Arms that hang straight down (no turning, phase 1/2): 25, 50 and 25 pixels long.
const std::string kRotations =
    kPast + "1{wait 600}" + fields({"0", "0.5", "25", "0", "0.5", "50", "0", "0.5", "25"}) + "n{wait 600}x{wait 600}n{wait 600}0";
const std::string kHelix = kPast + "2{wait 600}" + fields({"40", "1", "2"}) + "{wait 1500}x{wait 600}";
const std::string kPendulum = kPast + "3{wait 600}1{wait 1500}x{wait 600}n{wait 600}0";
// The rod of the worked flights: 100 cm, upright, struck with nothing, steps of 0.06 s; it
// falls, meets the floor at its 119th step and bounces.
const std::string kDroppedRod =
    kPast + "4n{Enter}{Enter}n{Enter}{Enter}x" + fields({"1", "1e-999", "0.06"}) + "nnnk{wait 8000}x{wait 600}0";

struct TableRun {
    int exitCode = -1;
    std::string err;
    Csv table;
    std::string csv;
    std::vector<Call> calls;
};

TableRun runWithTable(const std::string& keys) {
    const std::string dir = testing_support::scratchDir();
    const auto r = runProgram(kMotograf, {"--headless", "--keys", keys, "--data", dir + "/dati.csv", "--trace", dir + "/trace"});
    TableRun out;
    out.exitCode = r.exitCode;
    out.err = r.err;
    out.csv = read(dir + "/dati.csv");
    out.table = Csv::parse(out.csv);
    out.calls = testing_support::readTrace(dir + "/trace");
    return out;
}

// The Line calls of a trace, each with its time.
std::vector<const Call*> lines(const std::vector<Call>& calls) {
    std::vector<const Call*> out;
    for (const Call& c : calls)
        if (c.name == "Line") out.push_back(&c);
    return out;
}

// The lines that the rows of a table say were drawn, each at the time of its row: in the order
// of the rows, each is found in the trace, drawn at that time (the trace counts whole
// milliseconds).
struct Drawn {
    long long x1, y1, x2, y2;
    double t;
};
void expectDrawnInOrder(const std::vector<Drawn>& expected, const std::vector<Call>& calls) {
    const auto traced = lines(calls);
    std::size_t next = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const Drawn& d = expected[i];
        const auto ms = static_cast<long long>(std::floor(d.t * 1000 + 1e-6));
        while (next < traced.size() && traced[next]->time < ms) ++next;
        std::size_t at = next;
        while (at < traced.size() && traced[at]->time == ms &&
               !(traced[at]->arg(0) == d.x1 && traced[at]->arg(1) == d.y1 && traced[at]->arg(2) == d.x2 &&
                 traced[at]->arg(3) == d.y2))
            ++at;
        ASSERT_TRUE(at < traced.size() && traced[at]->time == ms)
            << "line " << i << " of the table, (" << d.x1 << "," << d.y1 << ")-(" << d.x2 << "," << d.y2 << "), is not drawn at "
            << ms << " ms";
        next = at + 1;
    }
}

TEST(Tables, EveryRowIsThePictureDrawnAndTheFirstRowsAreTheWorkedValues) {
    struct Case {
        const char* demonstration;
        const std::string& keys;
        std::size_t atLeastRows;
        std::function<std::vector<Drawn>(const Csv&)> drawn;
        std::function<void(const Csv&)> worked;
    };
    const Case cases[] = {
        {"rotations", kRotations, 30,
         [](const Csv& c) {
             std::vector<Drawn> d;
             for (std::size_t r = 0; r < c.rows.size(); ++r) {
                 const double t = c.at(r, "t_s");
                 d.push_back({320, 175, c.whole(r, "xo1_px"), c.whole(r, "yo1_px"), t});
                 d.push_back({c.whole(r, "xo1_px"), c.whole(r, "yo1_px"), c.whole(r, "x_px"), c.whole(r, "y_px"), t});
                 d.push_back({c.whole(r, "x_px"), c.whole(r, "y_px"), c.whole(r, "xo2_px"), c.whole(r, "yo2_px"), t});
             }
             return d;
         },
         [](const Csv& c) {
             // Each arm hangs down by rnd(0.78 r): 20, 39 and 20 rows below the joint before.
             EXPECT_EQ(c.at(0, "t_frames"), 0);
             for (const char* a : {"theta1_rad", "theta2_rad", "theta3_rad"}) EXPECT_NEAR(c.at(0, a), M_PI / 2, 1e-11);
             EXPECT_EQ(c.whole(0, "xo1_px"), 320);
             EXPECT_EQ(c.whole(0, "yo1_px"), 195);
             EXPECT_EQ(c.whole(0, "y_px"), 234);
             EXPECT_EQ(c.whole(0, "xo2_px"), 320);
             EXPECT_EQ(c.whole(0, "yo2_px"), 254);
             EXPECT_NEAR(c.at(0, "y_exact_px"), 234, 1e-9);
             EXPECT_EQ(c.at(0, "r2_px"), 50);
             EXPECT_EQ(c.at(0, "phase3_pi"), 0.5);
             EXPECT_EQ(c.at(1, "t_frames"), 1);
         }},
        {"helix", kHelix, 30,
         [](const Csv& c) {
             std::vector<Drawn> d;
             for (std::size_t r = 0; r < c.rows.size(); ++r) {
                 const double t = c.at(r, "t_s");
                 d.push_back({c.whole(r, "xc_px"), c.whole(r, "yc_px"), c.whole(r, "xr1_px"), c.whole(r, "yr1_px"), t});
                 d.push_back({c.whole(r, "xr1_px"), c.whole(r, "yr1_px"), c.whole(r, "xr2_px"), c.whole(r, "yr2_px"), t});
             }
             return d;
         },
         [](const Csv& c) {
             // The first frame is the picture before the motion: the wheels side by side on row 254.
             EXPECT_EQ(c.at(0, "i_frames"), 0);
             EXPECT_EQ(c.whole(0, "xc_px"), 320);
             EXPECT_EQ(c.whole(0, "yc_px"), 254);
             EXPECT_EQ(c.whole(0, "xr1_px"), 390);
             EXPECT_EQ(c.whole(0, "yr1_px"), 254);
             EXPECT_EQ(c.whole(0, "xr2_px"), 425);
             EXPECT_EQ(c.whole(0, "yr2_px"), 254);
             EXPECT_EQ(c.at(0, "pitch_px"), 40);
             EXPECT_EQ(c.at(0, "ratio"), 2);
             // The second wheel turns twice as fast as the first.
             EXPECT_NEAR(c.at(5, "theta2_rad"), 2 * c.at(5, "theta1_rad"), 1e-12);
         }},
        {"pendulum", kPendulum, 30,
         [](const Csv& c) {
             std::vector<Drawn> d;
             for (std::size_t r = 1; r < c.rows.size(); ++r)
                 d.push_back({c.whole(r - 1, "x2_px"), c.whole(r - 1, "y2_px"), c.whole(r, "x2_px"), c.whole(r, "y2_px"),
                              c.at(r, "t_s")});
             return d;
         },
         [](const Csv& c) {
             // The curve starts at the motion at 0, mapped to (320, 234); the steps are 0.1 apart.
             EXPECT_EQ(c.at(0, "t_model"), 0);
             EXPECT_EQ(c.whole(0, "x2_px"), 320);
             EXPECT_EQ(c.whole(0, "y2_px"), 234);
             EXPECT_EQ(c.at(0, "model"), 1);
             EXPECT_NEAR(c.at(1, "t_model"), 0.1, 1e-12);
             EXPECT_NEAR(c.at(10, "t_model"), 1.0, 1e-11);
             // X2 = rnd(X / 1.5 + 320), Y2 = rnd(0.78 (Y / 1.5 + 299) + 1), on every row.
             for (std::size_t r = 1; r < c.rows.size(); ++r) {
                 EXPECT_EQ(c.whole(r, "x2_px"), std::lrint(c.at(r, "x_model") / 1.5 + 320)) << r;
                 EXPECT_EQ(c.whole(r, "y2_px"), std::lrint(0.78 * (c.at(r, "y_model") / 1.5 + 299) + 1)) << r;
             }
         }},
        {"rod", kDroppedRod, 200,
         [](const Csv& c) {
             std::vector<Drawn> d;
             for (std::size_t r = 0; r < c.rows.size(); ++r)
                 d.push_back({c.whole(r, "xiasta_px"), c.whole(r, "yiasta_px"), c.whole(r, "xfasta_px"), c.whole(r, "yfasta_px"),
                              c.at(r, "t_s")});
             return d;
         },
         [](const Csv& c) {
             // It falls straight, its lower end meets row 348 at the 119th step (the one that
             // decides the bounce), and the next step starts a flight from there: thrown up at
             // 9.81 * 7.14 px/s, turning at 1.210759 rad/s.
             for (std::size_t r = 0; r < 118; ++r) {
                 EXPECT_EQ(c.at(r, "bounce"), 0) << r;
                 EXPECT_EQ(c.at(r, "xc_px"), 50) << r;
                 EXPECT_NEAR(c.at(r, "tempo_s"), 0.06 * static_cast<double>(r), 1e-9) << r;
             }
             EXPECT_EQ(c.at(118, "bounce"), 1);
             EXPECT_EQ(c.at(118, "yc_model_px"), 346);
             EXPECT_EQ(c.at(118, "yiasta_px"), 348);
             EXPECT_NEAR(c.at(118, "vy_px_s"), -9.81 * 7.08, 1e-6);
             EXPECT_EQ(c.at(119, "tempo_s"), 0);
             EXPECT_NEAR(c.at(119, "since_blow_s"), 7.14, 1e-9);
             EXPECT_NEAR(c.at(119, "v0y_px_s"), 9.81 * 7.14, 1e-6);
             EXPECT_EQ(c.at(119, "q0y"), 70);
             EXPECT_NEAR(c.at(119, "omega_rad_s"), 1.210759, 1e-6);
             EXPECT_LT(c.at(128, "yc_model_px"), 346);
             EXPECT_EQ(c.at(0, "mv_kg_m_s"), 0);
             EXPECT_EQ(c.at(0, "lon_cm"), 100);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.demonstration);
        const TableRun r = runWithTable(k.keys);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 3) << r.err;
        const Csv& c = r.table;
        ASSERT_GE(c.rows.size(), k.atLeastRows);
        EXPECT_EQ(c.names.at(0), "t_s");
        expectDrawnInOrder(k.drawn(c), r.calls);
        k.worked(c);
    }
}

// Reading a table back gives the doubles the program computed: each number has the fewest
// significant digits that do so, and is plain, whole numbers without a point.
TEST(Tables, NumbersAreTheShortestThatReadBackTheSame) {
    const TableRun r = runWithTable(kDroppedRod);
    ASSERT_FALSE(r.csv.empty());
    // The step, 0.06 as a six-byte real, and the floor's row.
    EXPECT_NE(r.csv.find(",0.060000000000002274,"), std::string::npos);
    EXPECT_NE(r.csv.find(",346,"), std::string::npos);
    const std::string body = r.csv.substr(r.csv.find("\r\n") + 2);
    EXPECT_EQ(body.find_first_of("eE"), std::string::npos) << "an exponent in the numbers";
    std::size_t cells = 0;
    std::stringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::stringstream s(line);
        for (std::string cell; std::getline(s, cell, ',');) {
            ++cells;
            const double v = std::strtod(cell.c_str(), nullptr);
            int fewest = 1;
            for (char shorter[40]; fewest < 17; ++fewest) {
                std::snprintf(shorter, sizeof shorter, "%.*e", fewest - 1, v);
                if (std::strtod(shorter, nullptr) == v) break;
            }
            std::string digits;
            for (char ch : cell)
                if (ch >= '0' && ch <= '9') digits += ch;
            digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
            EXPECT_EQ(digits.empty() ? 1 : static_cast<int>(digits.size()), fewest) << cell;
            EXPECT_FALSE(cell.find('.') != std::string::npos && cell.back() == '0') << cell;
        }
    }
    EXPECT_GT(cells, 5000u);
}

TEST(Tables, ATableChangesNothingThatIsDrawn) {
    for (const std::string& keys : {kRotations, kDroppedRod}) {
        const std::string dir = testing_support::scratchDir();
        const std::string shot = "{shot " + dir + "/";
        // A shot in the middle of the motion and at the end.
        const std::string withShots = keys.substr(0, keys.size() - 1) + shot + "end.png}0";
        const auto without = runProgram(kMotograf, {"--headless", "--keys", withShots, "--trace", dir + "/plain.trace"});
        fs::rename(dir + "/end.png", dir + "/plain.png");
        const auto with = runProgram(
            kMotograf, {"--headless", "--keys", withShots, "--trace", dir + "/table.trace", "--data", dir + "/dati.xlsx"});
        EXPECT_EQ(without.exitCode, with.exitCode) << with.err;
        EXPECT_EQ(without.out, with.out);
        EXPECT_EQ(read(dir + "/plain.trace"), read(dir + "/table.trace"));
        EXPECT_EQ(read(dir + "/plain.png"), read(dir + "/end.png"));
        EXPECT_GT(fs::file_size(dir + "/dati.xlsx"), 1000u);
    }
}

// Every model of the pendulum in one run: eight tables, numbered in the order they ran, each
// beginning at its model's start point; a script's own segment around the third gets that one.
TEST(Tables, SeveralRunsAreNumberedInOrderAndAScriptTakesItsOwn) {
    const std::pair<int, int> start[8] = {{320, 234}, {475, 355}, {480, 109}, {461, 178},
                                          {480, 109}, {363, 330}, {357, 330}, {384, 303}};
    const std::string dir = testing_support::scratchDir();
    std::string keys = kPast + "3{wait 600}";
    for (int m = 1; m <= 8; ++m) {
        const std::string model(1, static_cast<char>('0' + m));
        if (m == 3) keys += "{data " + dir + "/terzo.csv}";
        keys += model + "{wait 1000}x{wait 600}";
        if (m == 3) keys += "{enddata}";
        keys += m < 8 ? "s{wait 600}" : "n{wait 600}0";
    }
    const auto r = runProgram(kMotograf, {"--headless", "--keys", keys, "--data", dir + "/dati.csv"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (int m = 1; m <= 8; ++m) {
        const std::string name = dir + (m == 1 ? std::string("/dati.csv") : "/dati-" + std::to_string(m) + ".csv");
        const Csv c = Csv::parse(read(name));
        ASSERT_FALSE(c.rows.empty()) << name;
        EXPECT_EQ(c.at(0, "model"), m);
        EXPECT_EQ(c.whole(0, "x2_px"), start[m - 1].first) << "model " << m;
        EXPECT_EQ(c.whole(0, "y2_px"), start[m - 1].second) << "model " << m;
    }
    EXPECT_FALSE(fs::exists(dir + "/dati-9.csv"));
    EXPECT_EQ(read(dir + "/terzo.csv"), read(dir + "/dati-3.csv"));
    EXPECT_FALSE(fs::exists(dir + "/terzo-2.csv"));
}

TEST(Tables, BadPlacesAreRefusedBeforeTheRunAndAFullDiskEndsItWithCode4) {
    const std::string dir = testing_support::scratchDir();
    fs::create_directories(dir + "/folder.csv");
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case refused[] = {
        {{"--headless", "--keys", "tc0", "--data", "/nonexistent-folder/dati.csv"}, "/nonexistent-folder"},
        {{"--headless", "--keys", "tc0", "--data", dir + "/folder.csv"}, "folder.csv"},
        {{"--headless", "--keys", "tc0", "--data", "/dev/full"}, "/dev/full"},
        {{"--headless", "--keys", "tc0", "--data", dir + "/dati.txt"}, "--data"},
        {{"--data", dir + "/dati.csv"}, "option --data needs --headless (in the window, Ctrl+F12 saves the table on view)"},
        {{"--headless", "--keys", "tc{data /nonexistent-folder/x.xlsx}0"}, "/nonexistent-folder"},
        {{"--headless", "--keys", "tc{data " + dir + "/x.ods}0"}, "{data FILE} needs a file ending in .csv or .xlsx"},
        {{"--headless", "--keys", "tc0", "--data", dir + "/t.csv", "--trace", dir + "/t.csv"}, "named twice"},
    };
    for (const Case& c : refused) {
        const auto r = runProgram(kMotograf, c.args);
        EXPECT_EQ(r.exitCode, 2) << c.says << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
    // Only the folder made above is there: nothing was created.
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++files;
    EXPECT_EQ(files, 1u);

    // A disk that fills up: the rod's table does not fit, the shots before and after it do;
    // the run goes on to its end, says why, and leaves no part of the table.
    for (const char* name : {"/dati.csv", "/dati.xlsx"}) {
        SCOPED_TRACE(name);
        fs::remove_all(dir + "/out");
        fs::create_directories(dir + "/out");
        const std::string out = dir + "/out";
        testing_support::RunOptions o;
        o.fileSizeLimit = 20'000;
        const std::string keys = kDroppedRod.substr(0, kDroppedRod.size() - 1) + "{shot " + out + "/end.png}0";
        const auto r =
            runProgram(kMotograf, {"--headless", "--keys", keys, "--data", out + name, "--shot", out + "/last.png"}, o);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.err.find("cannot write the table " + out + name), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(out + "/end.png"));
        EXPECT_TRUE(fs::exists(out + "/last.png"));
        std::size_t left = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(out)) ++left;
        EXPECT_EQ(left, 2u) << "a part of the table was left";
    }
}

// The workbook, read back with a spreadsheet library: the same numbers, the header frozen, the
// chart of the rod's centre against time with its bounce, the inputs on their own sheet.
TEST(Tables, TheWorkbookHoldsTheSameNumbersAndItsChart) {
    const std::string dir = testing_support::scratchDir();
    const auto csvRun = runProgram(kMotograf, {"--headless", "--keys", kDroppedRod, "--data", dir + "/dati.csv"});
    const auto xlsxRun = runProgram(kMotograf, {"--headless", "--keys", kDroppedRod, "--data", dir + "/dati.xlsx"});
    ASSERT_EQ(xlsxRun.exitCode, 0) << xlsxRun.err;
    const std::string script = dir + "/read.py";
    std::ofstream(script) << R"(import csv, sys, zipfile, openpyxl
book = openpyxl.load_workbook(sys.argv[1])
print("sheets", book.sheetnames, "active", book.active.title)
values = book["dati"]
print("frozen", values.freeze_panes)
rows = list(csv.reader(open(sys.argv[2], newline="")))
got = [[c.value for c in r] for r in values.iter_rows()]
assert got[0] == rows[0], (got[0], rows[0])
assert len(got) == len(rows), (len(got), len(rows))
worst = 0.0
for a, b in zip(got[1:], rows[1:]):
    for x, y in zip(a, b):
        assert isinstance(x, (int, float)), x
        y = float(y)
        worst = max(worst, abs(x - y) / max(abs(y), 1e-300) if y else abs(x))
print("worst", "ok" if worst < 1e-15 else worst)
print("inputs", [tuple(r) for r in book["valori dati"].iter_rows(values_only=True)][:3])
print("bounces", [tuple(r) for r in book["rimbalzi"].iter_rows(values_only=True)])
chart = zipfile.ZipFile(sys.argv[1]).read("xl/charts/chart1.xml").decode()
for needle in ["Altezza del centro dell'asta", "dati!$C$2:$C$", "dati!$E$2:$E$", "rimbalzi!$B$2", 'orientation val="maxMin"']:
    print("chart has", needle, needle.replace("&", "&amp;").replace("'", "&apos;") in chart or needle in chart)
)";
    const auto py = runProgram("/usr/bin/python3", {script, dir + "/dati.xlsx", dir + "/dati.csv"});
    ASSERT_EQ(py.exitCode, 0) << py.err;
    for (const char* expected :
         {"sheets ['dati', 'grafico', 'rimbalzi', 'valori dati'] active grafico", "frozen A2", "worst ok",
          "inputs [('colonna', 'valore'), ('lon_cm', 100), ('dist_cm', 0)]", "bounces [('since_blow_s', 'yc_model_px'), (7.08",
          "chart has Altezza del centro dell'asta True", "chart has dati!$C$2:$C$ True", "chart has dati!$E$2:$E$ True",
          "chart has rimbalzi!$B$2 True", "chart has orientation val=\"maxMin\" True"})
        EXPECT_NE(py.out.find(expected), std::string::npos) << expected << "\n" << py.out;
}

// The README's example: the rod until after its second bounce, both on the screen.
TEST(Tables, TheReadmeExampleIsTheRodUntilAfterItsSecondBounce) {
    std::ifstream readme(MOTOGRAF_SOURCE_DIR "/README.md");
    std::string line, keys;
    const std::string start = "build/motograf --headless --data asta.xlsx --keys \"";
    while (std::getline(readme, line))
        if (line.rfind(start, 0) == 0) keys = line.substr(start.size(), line.size() - start.size() - 1);
    ASSERT_FALSE(keys.empty()) << "no example in the README";
    const TableRun r = runWithTable(keys);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const Csv& c = r.table;
    std::vector<std::size_t> bounces;
    for (std::size_t i = 0; i < c.rows.size(); ++i)
        if (c.at(i, "bounce") == 1) bounces.push_back(i);
    ASSERT_EQ(bounces.size(), 2u);
    EXPECT_GT(c.rows.size(), bounces[1] + 10);
    for (std::size_t i : bounces) {
        EXPECT_GE(c.at(i, "xc_px"), 0);
        EXPECT_LT(c.at(i, "xc_px"), 640);
    }
}

}  // namespace
