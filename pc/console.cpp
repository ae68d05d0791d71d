// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/console.h"

#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "pc/bitmap_font.h"
#include "pc/machine.h"
#include "pc/number_parse.h"

namespace pc {

// Keys wait in a bounded first-in, first-out buffer and leave it as single byte codes; the console
// assembles those codes into an edited, echoed line, then hands out reals and characters from it.
// Both readers share line_ and pos_, so what one leaves the next consumes, and a new line is typed
// only once pos_ reaches the end. Echo and positioning share one cursor and one colour attribute.
bool Keyboard::offer(hosts::Key key) {
    if (buffer_.size() >= kCapacity) return false;
    buffer_.push_back(key);
    return true;
}

// Call only when hasKey() is true: front() on an empty buffer is undefined. A pending scan code
// goes out before any newer key, so the two halves stay together.
char Keyboard::take() {
    if (pendingScan_) {
        const auto scan = *pendingScan_;
        pendingScan_.reset();
        return static_cast<char>(scan);
    }
    const hosts::Key k = buffer_.front();
    buffer_.pop_front();
    if (k.ch == 0) pendingScan_ = k.scan;
    return static_cast<char>(k.ch);
}

void Console::gotoXY(int column, int row) {
    if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
    column_ = column;
    row_ = row;
}

// Colour 0x1E on attribute 0x07 gives 0x8E: bit 4 moves to bit 7, which drawCell masks out.
void Console::textColor(unsigned color) {
    attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (color & 0x0F) | ((color & 0x10) ? 0x80 : 0));
}

void Console::textBackground(unsigned color) { attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((color & 0x07) << 4)); }

int Console::ioResult() {
    const int r = ioResult_;
    ioResult_ = 0;
    return r;
}

void Console::drawCell(int column, int row, std::uint8_t ch) {
    Adapter& a = machine_.adapter();
    Surface page0 = a.page(0);
    if (!page0.pixels) return;  // text mode: the text screen is not kept
    drawCell8x14(page0, (column - 1) * kCellWidth, (row - 1) * kCellHeight, ch, attr_ & 0x0F, (attr_ >> 4) & 0x07);
    a.touchPage(0);
}

// On the bottom row the column wraps but the row stays, so further text overwrites that row;
// nothing scrolls.
void Console::advance() {
    if (++column_ > kColumns) {
        column_ = 1;
        if (row_ < kRows) ++row_;
    }
}

void Console::readLine() {
    std::string typed;
    std::vector<std::pair<int, int>> cells;  // where each typed character was echoed
    auto eraseLast = [&] {
        typed.pop_back();
        // The saved cell is needed because a wrap makes the previous position impossible to get by
        // subtraction.
        std::tie(column_, row_) = cells.back();
        cells.pop_back();
        drawCell(column_, row_, ' ');
    };
    for (;;) {
        const auto c = static_cast<std::uint8_t>(machine_.waitKey());
        if (c == 0) {  // a key without a character: its scan code follows, and neither is text
            machine_.waitKey();
            continue;
        }
        if (c == 13) break;
        if (c == 8) {
            if (!typed.empty()) eraseLast();
            continue;
        }
        if (c == 27) {
            while (!typed.empty()) eraseLast();
            continue;
        }
        // The length test follows the editing keys, so Enter, Backspace and Esc still work on a
        // full line.
        if (c < 32 || typed.size() >= kMaxLine) continue;
        typed.push_back(static_cast<char>(c));
        cells.emplace_back(column_, row_);
        drawCell(column_, row_, c);
        advance();
    }
    // Enter: carriage return and line feed.
    column_ = 1;
    if (row_ < kRows) ++row_;
    line_ = typed + "\r\n";
    pos_ = 0;
}

// Blank lines are skipped by asking for another. A rejected word is still consumed, and leaves v
// at 0.
void Console::readReal(Real& v) {
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    for (;;) {
        if (pos_ >= line_.size()) readLine();
        else if (blank(line_[pos_])) ++pos_;
        else break;
    }
    const std::size_t start = pos_;
    while (pos_ < line_.size() && !blank(line_[pos_])) ++pos_;
    const auto value = parseReal(std::string_view(line_).substr(start, pos_ - start));
    v = value.value_or(0);
    ioResult_ = value ? 0 : kBadNumber;
}

void Console::readChar(char& c) {
    if (pos_ >= line_.size()) readLine();
    // The index is valid even after an empty line, since readLine leaves at least CR LF.
    c = line_[pos_++];
    ioResult_ = 0;
}

}  // namespace pc
