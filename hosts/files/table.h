// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tables of what the demonstrations compute, as the hosts keep and write them: one table a
// run of one demonstration, one row a picture, the program time of the row first ("t_s"), then
// the demonstration's own values, then its inputs (the same on every row, so that each row
// stands alone). docs/data.md says what every column is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hosts/files/output_file.h"
#include "pc/host.h"

namespace hosts {

struct DataTable {
    std::string demonstration;                           // "rotazioni", "elica", "bipendolo", "asta"
    Micros begun = 0;                                    // program time at which the run began
    std::vector<std::string> columns;                    // "t_s", the values', the inputs'
    std::vector<std::pair<std::string, double>> inputs;  // in the order given
    std::vector<double> values;                          // row after row, columns.size() each

    std::size_t rows() const { return columns.empty() ? 0 : values.size() / columns.size(); }
    double at(std::size_t row, std::size_t column) const { return values[row * columns.size() + column]; }
    // The index of a column, if there is one of that name.
    std::optional<std::size_t> column(const std::string& name) const;
};

// A number as the tables write it: the shortest decimal that reads back as the same double,
// plain ("0.06", "410"), with an exponent only below 1e-7 and from 1e21 ("1.5e-8", "1e+21"),
// "nan", "inf", "-inf" for what is not a number. writeShortestDecimal writes it at `out` (room
// for 32 characters) and returns its end; shortestDecimalByPrintf finds the same digits the slow
// way, with printf alone, as the reference of the other.
std::string shortestDecimal(double v);
char* writeShortestDecimal(double v, char* out);
std::string shortestDecimalByPrintf(double v);

// RFC 4180: comma-separated, a header line, lines ended by CR LF, UTF-8 (the names are ASCII).
std::string csvOf(const DataTable& table);
// The same in pieces of about a megabyte, each given to `put`; false when `put` was.
bool writeCsv(const DataTable& table, const std::function<bool(const std::string&)>& put);

// The workbook's names in the program's language: its sheets and the inputs' header.
struct WorkbookWords {
    std::string valuesSheet = "dati";
    std::string chartSheet = "grafico";
    std::string markedSheet = "rimbalzi";
    std::string inputsSheet = "valori dati";
    std::string inputName = "colonna";
    std::string inputValue = "valore";
};

// What a workbook of a table holds, whichever writer makes it: the sheet of values (header row
// frozen), a sheet that is the chart, the sheet of marked points where the chart marks some (the
// rod's bounces), the sheet of inputs (one named value a row). Both writers draw the chart as
// lines through (x, y) points, so that time and positions alike are numbers on both axes.
struct ChartSeries {
    std::string name;
    std::size_t x = 0, y = 0;       // columns of the table
    std::vector<std::size_t> rows;  // empty: every row, a line; else these rows, markers alone
};
struct ChartPlan {
    std::string title, xTitle, yTitle;
    bool yDownward = false;           // screen rows: the axis runs downward, as on the screen
    std::vector<ChartSeries> series;  // empty: no chart (no rows, or no demonstration known)
    // Where the chart marks points, the column that is 1 on the rows it marks and their series'
    // name, also before any row is marked (the page's chart marks them as they come).
    std::optional<std::size_t> markedBy;
    std::string markedName;
    // The series of marked points, if any: its rows are copied, x and y, to a sheet of their own.
    const ChartSeries* marked() const;
};
struct WorkbookPlan {
    WorkbookWords words;
    ChartPlan chart;
};
WorkbookPlan workbookPlanOf(const DataTable& table, const WorkbookWords& words = {});

// The bytes of a table's file: a workbook, or CSV. Empty, with the reason, when not made.
std::vector<std::uint8_t> tableFileOf(const DataTable& table, bool workbook, std::string& why);

// The table written whole (output_file.h) as the file's name asks: CSV for ".csv", a workbook
// for ".xlsx". False, with the reason, when it could not be.
bool writeTable(const std::string& path, const DataTable& table, std::string& why, Replace replace = Replace::existing);

// The workbook's bytes, as its plan says (xlsx_file.cpp natively, with libxlsxwriter;
// xlsx_own.cpp in the browser). Empty, with the reason, when it could not be made.
std::vector<std::uint8_t> workbookOf(const DataTable& table, const WorkbookPlan& plan, std::string& why);

// Whether a name ends with this extension (lower case, with its dot), in any case.
inline bool hasExtension(const std::string& path, const std::string& extension) {
    if (path.size() < extension.size()) return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        char c = path[path.size() - extension.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != extension[i]) return false;
    }
    return true;
}
// Whether a name asks for a table format the programs write: ".csv", or ".xlsx" for a workbook.
inline bool isWorkbookFile(const std::string& path) { return hasExtension(path, ".xlsx"); }
inline bool isTableFile(const std::string& path) { return hasExtension(path, ".csv") || isWorkbookFile(path); }
// The nth (from 1) of several tables written under one name: "dati.csv", "dati-2.csv", ...
std::string numberedName(const std::string& path, std::size_t n);

// A host's tables as the program gives them: the one being made, and those ended.
class TableKeeper final : public DataSink {
public:
    void begin(const char* demonstration, std::span<const DataValue> inputs, Micros now) override;
    void row(std::span<const DataValue> values, Micros now) override;
    void amend(const char* column, double value) override;
    void end(Micros now) override;

    // The table being made, or else the last one ended, if any: the one on view.
    const DataTable* onView() const;
    bool open() const { return open_; }
    // How many tables have begun: a new number, a new table on view.
    std::uint64_t serial() const { return serial_; }
    // The tables ended since the last call (each handed over once).
    std::vector<std::shared_ptr<const DataTable>> takeEnded();
    // Keep tables, or not: a keeper that does not keep drops what it is given.
    void keep(bool on) { keeping_ = on; }
    // Hand ended tables over (takeEnded), or keep only the one on view (a live host's).
    void collect(bool on) { collecting_ = on; }

private:
    std::shared_ptr<DataTable> current_;  // open, or the last ended
    bool open_ = false;
    std::uint64_t serial_ = 0;
    bool keeping_ = true;
    bool collecting_ = true;
    std::vector<std::shared_ptr<const DataTable>> ended_;
};

}  // namespace hosts
