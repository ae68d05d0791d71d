// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/files/table.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace hosts {

namespace {

bool endsWith(const std::string& s, const char* end) {
    const std::string e = end;
    if (s.size() < e.size()) return false;
    for (std::size_t i = 0; i < e.size(); ++i) {
        char c = s[s.size() - e.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != e[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::size_t> DataTable::column(const std::string& name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name) return i;
    return std::nullopt;
}

std::string shortestDecimal(double v) {
    if (std::isnan(v)) return "nan";
    if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string csvOf(const DataTable& table) {
    std::string out;
    // The names are short ASCII words with their unit: none needs quoting.
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (c > 0) out += ',';
        out += table.columns[c];
    }
    out += "\r\n";
    const std::size_t width = table.columns.size();
    for (std::size_t i = 0; i < table.values.size(); ++i) {
        out += shortestDecimal(table.values[i]);
        out += (i + 1) % width == 0 ? "\r\n" : ",";
    }
    return out;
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

bool writeTable(const std::string& path, const DataTable& table, std::string& why, Replace replace) {
    if (endsWith(path, ".xlsx")) {
        std::string reason;
        const std::vector<std::uint8_t> bytes = workbookOf(table, WorkbookWords{}, reason);
        if (bytes.empty()) {
            why = path + ": " + reason;
            return false;
        }
        return writeWhole(path, bytes, replace, why);
    }
    const std::string text = csvOf(table);
    return writeWhole(path, std::vector<std::uint8_t>(text.begin(), text.end()), replace, why);
}

// --- The keeper -------------------------------------------------------------------------------

void TableKeeper::begin(const char* demonstration, std::span<const DataValue> inputs, Micros now) {
    if (open_) end(now);
    if (!keeping_) return;
    current_ = std::make_shared<DataTable>();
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
