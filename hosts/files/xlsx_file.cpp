// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook of a table, natively: made with libxlsxwriter, which writes only to a named file.
// It is made in a private folder of its own (its temporary files too) and read back, so that
// the caller writes it where it belongs as every other file is written, whole or not at all.
#include <stdlib.h>
#include <unistd.h>
#include <xlsxwriter.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

#include "hosts/files/table.h"

namespace hosts {

namespace {

// A private folder, removed with all it holds however the workbook ends.
class PrivateFolder {
public:
    PrivateFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/motograf-xlsx-XXXXXX";
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~PrivateFolder() {
        if (path_.empty()) return;
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// A number where the spreadsheet takes one; what it has no number for (never in the tables the
// program makes, but a table may hold it) as the CSV writes it.
lxw_error put(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, double v) {
    if (std::isfinite(v)) return worksheet_write_number(sheet, row, col, v, nullptr);
    return worksheet_write_string(sheet, row, col, shortestDecimal(v).c_str(), nullptr);
}

struct Writer {
    lxw_workbook* book = nullptr;
    lxw_error error = LXW_NO_ERROR;
    void check(lxw_error e) {
        if (error == LXW_NO_ERROR) error = e;
    }
    bool ok() const { return error == LXW_NO_ERROR; }
};

void addChart(Writer& w, const DataTable& table, const WorkbookPlan& plan) {
    const ChartPlan& c = plan.chart;
    lxw_chartsheet* sheet = workbook_add_chartsheet(w.book, plan.words.chartSheet.c_str());
    lxw_chart* chart = workbook_add_chart(w.book, LXW_CHART_SCATTER_STRAIGHT);
    if (sheet == nullptr || chart == nullptr) {
        w.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
        return;
    }
    const auto last = static_cast<lxw_row_t>(table.rows());
    for (const ChartSeries& s : c.series) {
        lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
        if (series == nullptr) {
            w.check(LXW_ERROR_MEMORY_MALLOC_FAILED);
            return;
        }
        chart_series_set_name(series, s.name.c_str());
        if (s.rows.empty()) {
            const char* values = plan.words.valuesSheet.c_str();
            chart_series_set_categories(series, values, 1, static_cast<lxw_col_t>(s.x), last, static_cast<lxw_col_t>(s.x));
            chart_series_set_values(series, values, 1, static_cast<lxw_col_t>(s.y), last, static_cast<lxw_col_t>(s.y));
        } else {
            const char* marks = plan.words.markedSheet.c_str();
            const auto n = static_cast<lxw_row_t>(s.rows.size());
            chart_series_set_categories(series, marks, 1, 0, n, 0);
            chart_series_set_values(series, marks, 1, 1, n, 1);
            lxw_chart_line none = {};
            none.none = LXW_TRUE;
            chart_series_set_line(series, &none);
            chart_series_set_marker_type(series, LXW_CHART_MARKER_CIRCLE);
            chart_series_set_marker_size(series, 7);
            // Red on the blue of the line, as the program draws the rod's ends on its trail.
            lxw_chart_fill red = {};
            red.color = 0xFF0000;
            lxw_chart_line redLine = {};
            redLine.color = 0xFF0000;
            chart_series_set_marker_fill(series, &red);
            chart_series_set_marker_line(series, &redLine);
        }
    }
    chart_title_set_name(chart, c.title.c_str());
    chart_axis_set_name(chart->x_axis, c.xTitle.c_str());
    chart_axis_set_name(chart->y_axis, c.yTitle.c_str());
    if (c.yDownward) {
        chart_axis_set_reverse(chart->y_axis);
        chart_axis_set_crossing_max(chart->y_axis);  // the time axis stays at the foot
    }
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    w.check(chartsheet_set_chart(sheet, chart));
    chartsheet_activate(sheet);
}

std::uint32_t le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
    return v;
}

// Whether every part of the workbook is whole: the library does not report every failed write
// (a full disk under its temporary files leaves parts cut short, zipped without an error), so
// each part is inflated again and must end with the end of its root element.
bool wholeParts(const std::vector<std::uint8_t>& b) {
    if (b.size() < 22 || le(b, b.size() - 22, 4) != 0x06054b50u) return false;
    const std::size_t entries = le(b, b.size() - 22 + 10, 2);
    std::size_t at = le(b, b.size() - 22 + 16, 4);  // the directory (no ZIP64: checked by size)
    for (std::size_t e = 0; e < entries; ++e) {
        if (at + 46 > b.size() || le(b, at, 4) != 0x02014b50u) return false;
        const std::uint32_t method = le(b, at + 10, 2), packed = le(b, at + 20, 4), size = le(b, at + 24, 4);
        const std::size_t nameLength = le(b, at + 28, 2), extra = le(b, at + 30, 2), comment = le(b, at + 32, 2);
        const std::size_t local = le(b, at + 42, 4);
        at += 46 + nameLength + extra + comment;
        if (local + 30 > b.size() || le(b, local, 4) != 0x04034b50u) return false;
        const std::size_t data = local + 30 + le(b, local + 26, 2) + le(b, local + 28, 2);
        if (data + packed > b.size() || packed == 0xffffffffu || size == 0xffffffffu) return false;
        std::string text(size, '\0');
        if (method == 0) {
            if (packed != size) return false;
            std::copy_n(b.data() + data, size, text.data());
        } else if (method == 8) {
            z_stream z = {};
            if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
            z.next_in = const_cast<Bytef*>(b.data() + data);
            z.avail_in = packed;
            z.next_out = reinterpret_cast<Bytef*>(text.data());
            z.avail_out = size;
            const int r = inflate(&z, Z_FINISH);
            inflateEnd(&z);
            if (r != Z_STREAM_END || z.avail_out != 0) return false;
        } else {
            return false;
        }
        // "<?xml ...?>" first, then the root element, which the part must close.
        std::size_t open = text.find('<', text.compare(0, 2, "<?") == 0 ? text.find("?>") : 0);
        if (open == std::string::npos) return false;
        const std::size_t nameEnd = text.find_first_of(" >/\r\n", open + 1);
        if (nameEnd == std::string::npos) return false;
        const std::string closing = "</" + text.substr(open + 1, nameEnd - open - 1) + ">";
        std::size_t last = text.find_last_not_of(" \r\n");
        if (last == std::string::npos || last + 1 < closing.size() ||
            text.compare(last + 1 - closing.size(), closing.size(), closing) != 0)
            return false;
    }
    return true;
}

}  // namespace

std::vector<std::uint8_t> workbookOf(const DataTable& table, const WorkbookPlan& plan, std::string& why) {
    PrivateFolder folder;
    if (folder.path().empty()) {
        why = "no folder for the workbook's making";
        return {};
    }
    const std::string file = folder.path() + "/tabella.xlsx";
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;  // rows go to the disk as they are written
    options.tmpdir = const_cast<char*>(folder.path().c_str());
    options.use_zip64 = LXW_FALSE;  // every part is checked again, and none of ours needs it
    Writer w;
    w.book = workbook_new_opt(file.c_str(), &options);
    if (w.book == nullptr) {
        why = "the workbook could not be begun";
        return {};
    }
    const WorkbookWords& words = plan.words;

    lxw_worksheet* values = workbook_add_worksheet(w.book, words.valuesSheet.c_str());
    const ChartSeries* marked = plan.chart.marked();
    lxw_worksheet* marks = nullptr;
    lxw_worksheet* inputs = nullptr;
    if (!plan.chart.series.empty()) addChart(w, table, plan);
    if (marked != nullptr) marks = workbook_add_worksheet(w.book, words.markedSheet.c_str());
    inputs = workbook_add_worksheet(w.book, words.inputsSheet.c_str());
    if (values == nullptr || inputs == nullptr || (marked != nullptr && marks == nullptr))
        w.check(LXW_ERROR_MEMORY_MALLOC_FAILED);

    if (w.ok()) {
        worksheet_freeze_panes(values, 1, 0);
        for (std::size_t c = 0; c < table.columns.size(); ++c)
            w.check(worksheet_write_string(values, 0, static_cast<lxw_col_t>(c), table.columns[c].c_str(), nullptr));
        const std::size_t width = table.columns.size();
        for (std::size_t r = 0; r < table.rows() && w.ok(); ++r)
            for (std::size_t c = 0; c < width; ++c)
                w.check(put(values, static_cast<lxw_row_t>(r + 1), static_cast<lxw_col_t>(c), table.at(r, c)));
    }
    if (w.ok() && marks != nullptr) {
        worksheet_freeze_panes(marks, 1, 0);
        w.check(worksheet_write_string(marks, 0, 0, table.columns[marked->x].c_str(), nullptr));
        w.check(worksheet_write_string(marks, 0, 1, table.columns[marked->y].c_str(), nullptr));
        for (std::size_t i = 0; i < marked->rows.size() && w.ok(); ++i) {
            const auto row = static_cast<lxw_row_t>(i + 1);
            w.check(put(marks, row, 0, table.at(marked->rows[i], marked->x)));
            w.check(put(marks, row, 1, table.at(marked->rows[i], marked->y)));
        }
    }
    if (w.ok()) {
        worksheet_freeze_panes(inputs, 1, 0);
        w.check(worksheet_write_string(inputs, 0, 0, words.inputName.c_str(), nullptr));
        w.check(worksheet_write_string(inputs, 0, 1, words.inputValue.c_str(), nullptr));
        for (std::size_t i = 0; i < table.inputs.size() && w.ok(); ++i) {
            const auto row = static_cast<lxw_row_t>(i + 1);
            w.check(worksheet_write_string(inputs, row, 0, table.inputs[i].first.c_str(), nullptr));
            w.check(put(inputs, row, 1, table.inputs[i].second));
        }
    }
    // Closed in any case: it frees the workbook, and writes it when nothing went wrong before.
    const lxw_error closed = workbook_close(w.book);
    w.check(closed);
    if (!w.ok()) {
        why = std::string("the workbook could not be made: ") + lxw_strerror(w.error);
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || !wholeParts(bytes)) {
        why = "the workbook could not be made whole (is the disk of the temporary files full?)";
        return {};
    }
    return bytes;
}

}  // namespace hosts
