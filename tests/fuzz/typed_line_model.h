// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A model of what the console makes of the keys typed at it, kept apart from the emulated PC:
// the line editor (Backspace, Esc, Enter, at most 127 characters, keys without a character
// ignored), the cursor it moves, the cells it echoes, and the reading of reals and characters
// from the typed line. The fuzz targets run the machine and the model side by side.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "hosts/keyboard/key_script.h"
#include "pc/host.h"
#include "pc/number_parse.h"

namespace fuzz {

class TypedLineModel {
public:
    static constexpr int kColumns = 80, kRows = 25;
    static constexpr std::size_t kMaxLine = 127;
    struct Cell {
        bool drawn = false;
        std::uint8_t ch = 0, fg = 0, bg = 0;
    };

    explicit TypedLineModel(std::vector<hosts::Key> keys) : keys_(std::move(keys)) {}

    // Each returns false when it needs a key and none is left: the run ends there.
    bool readReal(pc::Extended& value, int& io) {
        auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
        while (pos_ == line_.size() || blank(line_[pos_])) {
            if (pos_ == line_.size()) {
                if (!readLine()) return false;
            } else {
                ++pos_;
            }
        }
        std::size_t end = pos_;
        while (end < line_.size() && !blank(line_[end])) ++end;
        lastWord_ = line_.substr(pos_, end - pos_);
        pos_ = end;
        const auto r = pc::parseReal(lastWord_);
        value = r.value_or(0.0_ext);
        io_ = r ? 0 : 106;
        io = io_;
        return true;
    }
    bool readChar(char& c) {
        if (pos_ == line_.size() && !readLine()) return false;
        c = line_[pos_++];
        io_ = 0;
        return true;
    }
    int ioResult() { return std::exchange(io_, 0); }

    void gotoXY(int column, int row) {
        if (column >= 1 && column <= kColumns && row >= 1 && row <= kRows) column_ = column, row_ = row;
    }
    void textColor(unsigned c) { attr_ = static_cast<std::uint8_t>((attr_ & 0x70) | (c & 0x0F) | ((c & 0x10) ? 0x80 : 0)); }
    void textBackground(unsigned c) { attr_ = static_cast<std::uint8_t>((attr_ & 0x8F) | ((c & 0x07) << 4)); }

    int column() const { return column_; }
    int row() const { return row_; }
    std::string pending() const { return line_.substr(pos_); }
    const std::string& lastWord() const { return lastWord_; }
    bool keysLeft() const { return next_ < keys_.size(); }
    const Cell& cell(int column, int row) const { return cells_[static_cast<std::size_t>((row - 1) * kColumns + column - 1)]; }

private:
    bool readLine() {
        std::string typed;
        std::vector<std::pair<int, int>> at;
        auto draw = [&](int c, int r, std::uint8_t ch) {
            cells_[static_cast<std::size_t>((r - 1) * kColumns + c - 1)] = {true, ch, static_cast<std::uint8_t>(attr_ & 0x0F),
                                                                            static_cast<std::uint8_t>((attr_ >> 4) & 0x07)};
        };
        auto erase = [&] {
            typed.pop_back();
            std::tie(column_, row_) = at.back();
            at.pop_back();
            draw(column_, row_, ' ');
        };
        for (;;) {
            if (next_ == keys_.size()) return false;
            const hosts::Key k = keys_[next_++];
            switch (k.ch) {
            case 0: continue;  // with its scan code: no text at all
            case 13: break;
            case 8:
                if (!typed.empty()) erase();
                continue;
            case 27:
                while (!typed.empty()) erase();
                continue;
            default:
                if (k.ch < 32 || typed.size() == kMaxLine) continue;
                typed.push_back(static_cast<char>(k.ch));
                at.emplace_back(column_, row_);
                draw(column_, row_, k.ch);
                if (column_ == kColumns) {
                    column_ = 1;
                    row_ = std::min(row_ + 1, kRows);
                } else {
                    ++column_;
                }
                continue;
            }
            break;
        }
        column_ = 1;
        row_ = std::min(row_ + 1, kRows);
        line_ = typed + "\r\n";
        pos_ = 0;
        return true;
    }

    std::vector<hosts::Key> keys_;
    std::size_t next_ = 0;
    std::string line_;
    std::size_t pos_ = 0;
    std::string lastWord_;
    int io_ = 0;
    int column_ = 1, row_ = 1;
    std::uint8_t attr_ = 0x07;
    std::array<Cell, kColumns * kRows> cells_{};
};

// A key script of these keys, all there at time 0: the host offers them to the 15-key buffer
// as room frees up.
inline hosts::KeyScript scriptOf(const std::vector<hosts::ScriptItem>& items) {
    hosts::KeyScript s;
    s.items = items;
    return s;
}
inline hosts::KeyScript scriptOf(const std::vector<hosts::Key>& keys) {
    std::vector<hosts::ScriptItem> s;
    for (const auto& k : keys) s.push_back({0, k, hosts::ScriptItem::Kind::key, 0});
    return scriptOf(s);
}

// The keys of a script, all typed at one instant, that reach the program when Pause does what
// the key does in the window: the program stands still, a Pause pressed meanwhile changes
// nothing, and the next other key resumes it without reaching the program. A script that ends
// paused stands there once the program has taken the keys before the pause.
inline std::vector<hosts::Key> keysReachingTheProgram(const std::vector<hosts::ScriptItem>& script) {
    std::vector<hosts::Key> keys;
    bool paused = false;
    for (const auto& k : script) {
        const bool pause = k.kind == hosts::ScriptItem::Kind::pause;
        if (paused) paused = pause;  // only a key other than Pause resumes
        else if (pause) paused = true;
        else keys.push_back(k.key);
    }
    return keys;
}

}  // namespace fuzz
