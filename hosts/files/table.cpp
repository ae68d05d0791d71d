// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/table.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace hosts {

std::optional<std::size_t> DataTable::column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return i;
    return std::nullopt;
}

bool writeCsv(const DataTable& table, const std::function<bool(const std::string&)>& put) {
    std::string out;
    // The names are short ASCII words with their unit: none needs quoting.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c > 0) out += ',';
        out += table.columns[c];
    }
    out += "\r\n";
    const std::size_t width = table.columns.size();
    if (width == 0) return put(out);
    // Given in pieces, so that an hour of the rod never stands in memory twice.
    constexpr std::size_t kPiece = 1 << 20;
    out.reserve(kPiece + 1024);
    // Most columns keep their value from one row to the next (the inputs always): the text of
    // the last value of each column is kept, and written again when the value is the same.
    struct Last {
        std::uint64_t bits = 0;
        char text[40];
        std::size_t size = 0;
    };
    std::vector<Last> last(width);
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        Last& l = last[i % width];
        std::uint64_t bits;
        std::memcpy(&bits, &table.values[i], sizeof bits);
        if (l.size == 0 || bits != l.bits) {
            l.bits = bits;
            l.size = static_cast<std::size_t>(writeShortestDecimal(table.values[i], l.text) - l.text);
        }
        out.append(l.text, l.size);
        if ((i + 1) % width != 0) {
            out += ',';
            continue;
        }
        out += "\r\n";
        if (out.size() >= kPiece) {
            if (!put(out)) return false;
            out.clear();
        }
    }
    return out.empty() || put(out);
}

std::string csvOf(const DataTable& table) {
    std::string all;
    writeCsv(table, [&](const std::string& piece) {
        all += piece;
        return true;
    });
    return all;
}

std::string numberedName(const std::string& path, std::size_t n) {
    if (n <= 1) return path;
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string stem = hasExtension ? path.substr(0, dot) : path;
    const std::string extension = hasExtension ? path.substr(dot) : "";
    return stem + "-" + std::to_string(n) + extension;
}

std::vector<std::uint8_t> tableFileOf(const DataTable& table, bool workbook, std::string& why) {
    if (workbook) return workbookOf(table, workbookPlanOf(table), why);
    const std::string text = csvOf(table);
    return {text.begin(), text.end()};
}

bool writeTable(const std::string& path, const DataTable& table, std::string& why, Replace replace) {
    if (isWorkbookFile(path)) {
        std::string reason;
        const std::vector<std::uint8_t> bytes = workbookOf(table, workbookPlanOf(table), reason);
        if (!reason.empty()) {
            why = path + ": " + reason;
            return false;
        }
        return writeWhole(path, bytes, replace, why);
    }
    auto file = OutputFile::open(path, replace, why);
    if (!file) return false;
    if (writeCsv(table, [&](const std::string& piece) { return file->write(piece.data(), piece.size()); }) && file->commit())
        return true;
    why = file->error();
    return false;
}

// --- The workbook's plan -----------------------------------------------------------------------

namespace {

struct ChartOf {
    const char* demonstration;
    const char *title, *xTitle, *yTitle;
    bool yDownward;
    const char* x;
    struct Line {
        const char *name, *y;
    };
    std::vector<Line> lines;
    const char* markedBy;  // a column that is 1 on the rows to mark, or null
    const char* markedName;
};

// The main quantities of each demonstration: the angles of the three arms against the frame;
// the path of the helix's traced point; the pendulum's two coordinates against its time; the
// height of the rod's centre from the blow on, its bounces marked.
const std::vector<ChartOf>& charts() {
    static const std::vector<ChartOf> all = {
        {"rotazioni",
         "Angoli dei tre bracci",
         "T (fotogrammi)",
         "angolo (rad)",
         false,
         "t_frames",
         {{"braccio 1", "theta1_rad"}, {"braccio 2", "theta2_rad"}, {"braccio 3", "theta3_rad"}},
         nullptr,
         nullptr},
        {"elica",
         "Cammino del punto tracciato",
         "XR2 (pixel)",
         "YR2 (pixel)",
         true,
         "xr2_px",
         {{"punto tracciato", "yr2_px"}},
         nullptr,
         nullptr},
        {"bipendolo",
         "Coordinate del pendolo",
         "T",
         "X, Y",
         false,
         "t_model",
         {{"X", "x_model"}, {"Y", "y_model"}},
         nullptr,
         nullptr},
        {"asta",
         "Altezza del centro dell'asta",
         "tempo dal colpo (s)",
         "YC (pixel del modello)",
         true,
         "since_blow_s",
         {{"centro", "yc_model_px"}},
         "bounce",
         "rimbalzi"},
    };
    return all;
}

}  // namespace

const ChartSeries* ChartPlan::marked() const {
    for (const ChartSeries& s : series)
        if (!s.rows.empty()) return &s;
    return nullptr;
}

WorkbookPlan workbookPlanOf(const DataTable& table, const WorkbookWords& words) {
    WorkbookPlan plan;
    plan.words = words;
    if (table.rows() == 0) return plan;
    for (const ChartOf& c : charts()) {
        if (table.demonstration != c.demonstration) continue;
        const auto x = table.column(c.x);
        if (!x) return plan;
        for (const ChartOf::Line& line : c.lines)
            if (const auto y = table.column(line.y)) plan.chart.series.push_back({line.name, *x, *y, {}});
        if (plan.chart.series.empty()) return plan;
        if (c.markedBy != nullptr)
            if (const auto m = table.column(c.markedBy)) {
                plan.chart.markedBy = m;
                plan.chart.markedName = c.markedName;
                ChartSeries marks{c.markedName, *x, plan.chart.series.front().y, {}};
                for (std::size_t r = 0; r < table.rows(); ++r)
                    if (table.at(r, *m) == 1) marks.rows.push_back(r);
                if (!marks.rows.empty()) plan.chart.series.push_back(std::move(marks));
            }
        plan.chart.title = c.title;
        plan.chart.xTitle = c.xTitle;
        plan.chart.yTitle = c.yTitle;
        plan.chart.yDownward = c.yDownward;
    }
    return plan;
}

// --- The keeper -------------------------------------------------------------------------------

void TableKeeper::begin(const char* demonstration, std::span<const DataValue> inputs, Micros now) {
    if (open_) end(now);
    if (!keeping_) return;
    current_ = std::make_shared<DataTable>();
    ++serial_;
    current_->demonstration = demonstration;
    current_->begun = now;
    for (const DataValue& v : inputs) current_->inputs.emplace_back(v.column, v.value);
    current_->columns.push_back("t_s");
    open_ = true;
}

void TableKeeper::row(std::span<const DataValue> values, Micros now) {
    if (!open_) return;
    DataTable& t = *current_;
    // The first row names the demonstration's own columns; the inputs come after them. A
    // demonstration gives the same values on every row.
    if (t.columns.size() == 1) {
        for (const DataValue& v : values) t.columns.emplace_back(v.column);
        for (const auto& input : t.inputs) t.columns.push_back(input.first);
    }
    const std::size_t own = t.columns.size() - 1 - t.inputs.size();
    t.values.push_back(static_cast<double>(now) / 1e6);
    for (std::size_t i = 0; i < own; ++i) t.values.push_back(i < values.size() ? values[i].value : std::nan(""));
    for (const auto& input : t.inputs) t.values.push_back(input.second);
}

void TableKeeper::amend(const char* column, double value) {
    if (!open_ || current_->rows() == 0) return;
    if (const auto c = current_->column(column)) current_->values[(current_->rows() - 1) * current_->columns.size() + *c] = value;
}

void TableKeeper::end(Micros) {
    if (!open_) return;
    open_ = false;
    DataTable& t = *current_;
    if (t.columns.size() == 1)  // not a picture shown: the inputs' columns all the same
        for (const auto& input : t.inputs) t.columns.push_back(input.first);
    if (collecting_) ended_.push_back(current_);
}

const DataTable* TableKeeper::onView() const { return current_.get(); }

std::vector<std::shared_ptr<const DataTable>> TableKeeper::takeEnded() { return std::exchange(ended_, {}); }

}  // namespace hosts
