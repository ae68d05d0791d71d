// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading back a --trace file: one call a line, "time Name args...".
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

// Splits trace text into one record a line: the first token is the time, the second the name, the
// rest the arguments, which stay as text until arg converts one. That conversion throws when the
// index is out of range or the text does not start with a number.
struct Call {
    long long time = 0;
    std::string name;
    std::vector<std::string> args;  // texts keep their quotes
    std::string line;
    long long arg(std::size_t i) const { return std::stoll(args.at(i)); }
};

inline std::vector<Call> parseTrace(const std::string& text) {
    std::vector<Call> calls;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        Call c;
        c.line = line;
        std::size_t pos = 0;
        auto next = [&]() {
            std::string tok;
            if (pos < line.size() && line[pos] == '"') {
                tok.push_back('"');
                for (++pos; pos < line.size(); ++pos) {
                    // An escaped character is copied with its backslash, so \" does not end the
                    // text and nothing is decoded.
                    if (line[pos] == '\\' && pos + 1 < line.size()) {
                        tok.push_back(line[pos]);
                        tok.push_back(line[++pos]);
                        continue;
                    }
                    tok.push_back(line[pos]);
                    if (line[pos] == '"') {
                        ++pos;
                        break;
                    }
                }
            } else {
                while (pos < line.size() && line[pos] != ' ') tok.push_back(line[pos++]);
            }
            // Skips a single space only: two in a row yield an empty token.
            if (pos < line.size() && line[pos] == ' ') ++pos;
            return tok;
        };
        // An empty line throws here, since stoll finds no digits.
        c.time = std::stoll(next());
        c.name = next();
        while (pos < line.size()) c.args.push_back(next());
        calls.push_back(std::move(c));
    }
    return calls;
}

// A file that cannot be opened reads as empty text and gives no calls.
inline std::vector<Call> readTrace(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return parseTrace(s.str());
}

}  // namespace testing_support
