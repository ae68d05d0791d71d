// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard and the console: the BIOS key buffer, the cursor and text colours, the line
// editor that echoes typed lines on graphics page 0, and the reading of reals and characters
// from the typed line.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "pc/host.h"
#include "pc/real48.h"

namespace pc {

class Machine;

class Keyboard {
public:
    static constexpr std::size_t kCapacity = 15;  // keys the BIOS buffer holds

    bool offer(hosts::Key key);
    bool hasKey() const { return pendingScan_.has_value() || !buffer_.empty(); }
    // The next code: a character, or 0 and then (at the next call) the key's scan code.
    char take();
    std::size_t queued() const { return buffer_.size(); }

private:
    std::deque<hosts::Key> buffer_;
    std::optional<std::uint8_t> pendingScan_;
};

class Console {
public:
    static constexpr int kColumns = 80, kRows = 25, kCellWidth = 8, kCellHeight = 14;
    static constexpr std::size_t kMaxLine = 127;  // characters a typed line holds
    static constexpr int kBadNumber = 106;        // I/O result of a word that is not a number

    explicit Console(Machine& machine) : machine_(machine) {}

    void gotoXY(int column, int row);
    int column() const { return column_; }
    int row() const { return row_; }
    void textColor(unsigned color);
    void textBackground(unsigned color);
    std::uint8_t attribute() const { return attr_; }

    void readReal(Real& v);
    void readChar(char& c);
    int ioResult();

    // What is left of the typed line for later reads.
    std::string pendingInput() const { return line_.substr(pos_); }

private:
    void readLine();
    void drawCell(int column, int row, std::uint8_t ch);
    void advance();

    Machine& machine_;
    int column_ = 1, row_ = 1;
    std::uint8_t attr_ = 0x07;  // light grey on black, as the PC starts
    std::string line_;          // the typed line with its CR LF
    std::size_t pos_ = 0;       // next character of it to read
    int ioResult_ = 0;
};

}  // namespace pc
