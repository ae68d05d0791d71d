// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/manpage.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace manpage {

namespace {

// The cast matters because the <cctype> functions are undefined for negative values, which a plain
// char can hold for bytes above 127.
bool alnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
bool upper(char c) { return std::isupper(static_cast<unsigned char>(c)) != 0; }

std::size_t indentOf(std::string_view line) {
    std::size_t n = 0;
    while (n < line.size() && line[n] == ' ') ++n;
    return n;
}

// Strips blanks only. The result is a view into the caller's text, so it must not outlive that
// text.
std::string_view trimmed(std::string_view s) {
    s.remove_prefix(indentOf(s));
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

[[noreturn]] void cannotPlace(std::string_view line, const char* why) {
    throw std::runtime_error("cannot place the help line \"" + std::string(line) + "\": " + why);
}

// A line of running text: escaped, and kept from being read as a request.
std::string textLine(std::string_view line) {
    // Trimming comes before escaping, so that a dot or quote behind an indent becomes the first
    // character and gets its guard. It also matters because roff breaks the line at a leading
    // blank.
    std::string s = escape(trimmed(line));
    return s + "\n";
}

// Takes raw text and escapes it here. Escaping the finished string instead would turn the
// backslashes of the font changes into printed ones.
std::string bold(std::string_view s) { return "\\fB" + escape(s) + "\\fR"; }
std::string italic(std::string_view s) { return "\\fI" + escape(s) + "\\fR"; }

// A word that stands for a value the user gives: FILE, MS, X.
bool placeholder(std::string_view w) {
    // Without this test an empty word would pass the loop below as a placeholder. commandWords
    // does ask about empty words, when a blank is followed by a bracket, a bar or another blank.
    if (w.empty()) return false;
    for (char c : w)
        if (!upper(c)) return false;
    return true;
}

// Options and the program's name in bold, the values they take in italics, brackets and bars
// as they are: "[--keys TEXT | --keys-file FILE]".
std::string commandWords(std::string_view words, std::string_view program) {
    // Gives the index just past the word that starts at j: the next blank, bracket or bar, or the
    // end of the text. It returns j itself when j is already on one of those.
    auto wordEnd = [&](std::size_t j) {
        while (j < words.size() && words[j] != ' ' && words[j] != '[' && words[j] != ']' && words[j] != '|') ++j;
        return j;
    };
    std::string out;
    std::size_t i = 0;
    while (i < words.size()) {
        const char c = words[i];
        // In "--keys TEXT" the blank is followed by TEXT, all capitals, and so becomes an
        // unbreakable one. In "--keys [" the word after the blank is empty, and the blank falls
        // through to the plain copy below.
        if (c == ' ' && i + 1 < words.size() && placeholder(words.substr(i + 1, wordEnd(i + 1) - i - 1))) {
            out += "\\ ";  // an option and its value stay on one line
            ++i;
            continue;
        }
        if (c == ' ' || c == '[' || c == ']' || c == '|') {
            out += c;
            ++i;
            continue;
        }
        // The character at i is no separator here, so j is greater than i and the loop moves on.
        const std::size_t j = wordEnd(i);
        const std::string_view w = words.substr(i, j - i);
        if (w == program || w.starts_with("-")) out += bold(w);
        else if (placeholder(w)) out += italic(w);
        else out += escape(w);
        i = j;
    }
    return out;
}

// A term of a list: an option with its value, or keys and codes separated by commas, each bold.
std::string term(std::string_view t) {
    // The empty program name matches no word, since the words compared with it have at least one
    // character. Only options are set in bold here.
    if (t.starts_with("-")) return commandWords(t, "");
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t comma = t.find(", ", from);
        // Each piece gets its own pair of font changes, so the commas between them stay in roman:
        // "F1, F2" gives F1 and F2 in bold. The last piece runs to the end of the text.
        out += bold(t.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) break;
        out += ", ";
        from = comma + 2;
    }
    return out;
}

// The usual names of the manual's sections, where --help says it otherwise.
std::string sectionName(std::string_view heading) {
    std::string name;
    for (char c : heading) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (name == "EXIT CODES") return "EXIT STATUS";
    return name;
}

std::string capitalised(std::string_view s) {
    std::string out(s);
    if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    return out;
}

// "Key script: every character ...": a name of at most three words, capitalised, then ": ".
std::size_t leadingName(std::string_view line) {
    // The result is the position of the colon, which is also the length of the name: 10 for "Key
    // script: every". 0 means there is no such name. Digits, hyphens and other punctuation before
    // the colon rule a name out.
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos || colon == 0 || !upper(line[0])) return 0;
    int words = 1;
    for (std::size_t i = 0; i < colon; ++i) {
        const char c = line[i];
        if (c == ' ') ++words;
        else if (!std::isalpha(static_cast<unsigned char>(c)) && c != '\'') return 0;
    }
    return words <= 3 ? colon : 0;
}

// Splits the help at blank lines into views of the caller's text. No block in the result is empty,
// so callers may read the first line of each without a check; text with nothing but blank lines
// gives no blocks at all.
std::vector<std::vector<std::string_view>> blocks(std::string_view help) {
    std::vector<std::vector<std::string_view>> out(1);
    std::size_t from = 0;
    while (from < help.size()) {
        std::size_t end = help.find('\n', from);
        if (end == std::string_view::npos) end = help.size();
        const std::string_view line = help.substr(from, end - from);
        if (line.find('\t') != std::string_view::npos) cannotPlace(line, "a tab");
        if (trimmed(line).empty()) {
            // Several blank lines in a row open only one new block.
            if (!out.back().empty()) out.emplace_back();
        } else {
            out.back().push_back(line);
        }
        from = end + 1;
    }
    // Drops the block left open by trailing blank lines, or by empty input.
    if (out.back().empty()) out.pop_back();
    return out;
}

// Each form of the usage starts with the program's name; a line that starts otherwise goes on
// with the form before it.
std::string synopsis(const std::vector<std::string_view>& lines) {
    static constexpr std::string_view usage = "Usage: ";
    std::string_view program;
    std::vector<std::string> forms;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view line = lines[i];
        // Relies on convert having checked that the first line starts with this prefix.
        if (i == 0) line.remove_prefix(usage.size());
        else if (indentOf(line) == 0) cannotPlace(line, "a usage line that is not indented");
        line = trimmed(line);
        const std::string_view first = line.substr(0, line.find(' '));
        if (i == 0) program = first;
        // The first line always equals the program name it has just set, so a form exists before
        // any continuation line is appended to the last one.
        if (first == program) forms.emplace_back(line.substr(first.size()));
        else forms.back() += " " + std::string(line);
    }
    std::string out;
    for (const std::string& form : forms) {
        out += ".SY " + escape(program) + "\n";
        // The name is already printed by .SY, so only the arguments follow; a form without
        // arguments gets no line.
        if (const std::string_view rest = trimmed(form); !rest.empty()) out += commandWords(rest, program) + "\n";
        out += ".YS\n";
    }
    return out;
}

// The lines of a section after its heading: a list, and paragraphs after it.
std::string sectionBody(const std::vector<std::string_view>& lines, std::size_t first) {
    std::string out;
    bool inEntry = false, inParagraph = false;
    for (std::size_t i = first; i < lines.size(); ++i) {
        const std::string_view line = lines[i];
        const std::size_t indent = indentOf(line);
        if (indent == 0) {
            // Only the first of several unindented lines opens a paragraph, and the rest run on in
            // it. Ending the entry here makes a deeper line after a paragraph an error instead of
            // a stray continuation.
            if (!inParagraph) out += ".PP\n";
            out += textLine(line);
            inParagraph = true;
            inEntry = false;
        } else if (indent == 2) {
            const std::string_view rest = line.substr(2);
            // For "  --fast  Run quickly" the gap is at 6, giving the term "--fast" and the text
            // "Run quickly". Without a gap the whole line is the term, and its text comes from the
            // deeper lines that follow.
            const std::size_t gap = rest.find("  ");
            out += ".TP\n" + term(trimmed(rest.substr(0, gap))) + "\n";
            if (gap != std::string_view::npos) out += textLine(rest.substr(gap));
            inEntry = true;
            inParagraph = false;
        } else {
            if (!inEntry) cannotPlace(line, "an indented line with no term before it");
            out += textLine(line);
        }
    }
    return out;
}

}  // namespace

std::string escape(std::string_view text) {
    std::string out;
    bool option = false;  // in a word that starts with "-": "--keys-file"
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char before = i > 0 ? text[i - 1] : ' ';
        // Decided only where a word begins and kept until the next one. Both dashes and the inner
        // one of "--keys-file" therefore become minus signs, while the one in "UTF-8" stays a
        // hyphen.
        if (before == ' ' || before == '(' || before == '[' || before == '"' || before == '|') option = c == '-';
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            // A hyphen inside a word stays one ("floating-point", "UTF-8"); the dashes of an
            // option and the sign of a number are minus signs, to be typed as they are shown.
            const bool hyphen = !option && alnum(before);
            out += hyphen ? "-" : "\\-";
        } else {
            // roff reads a dot or an apostrophe at the start of a line as a request; the
            // zero-width \& in front prevents that. Only the start of the text is guarded, so a
            // text must not hold line breaks of its own.
            if (out.empty() && (c == '.' || c == '\'')) out += "\\&";
            out += c;
        }
    }
    return out;
}

Converted convert(std::string_view help) {
    const auto bs = blocks(help);
    if (bs.empty() || !bs[0][0].starts_with("Usage: ")) throw std::runtime_error("the help text does not start with \"Usage: \"");
    Converted c;
    c.synopsis = synopsis(bs[0]);
    for (std::size_t b = 1; b < bs.size(); ++b) {
        const auto& lines = bs[b];
        const std::string_view first = lines[0];
        if (indentOf(first) != 0) cannotPlace(first, "an indented line that opens a paragraph");
        if (first.ends_with(":")) {
            std::string_view heading = first.substr(0, first.size() - 1);
            std::string aside;
            // "Keys (in the window):" becomes the heading "Keys" with "In the window." as the
            // first text under it. The 3 taken off the length covers the blank and the two
            // parentheses.
            if (const std::size_t open = heading.find(" ("); open != std::string_view::npos && heading.ends_with(")")) {
                aside = capitalised(heading.substr(open + 2, heading.size() - open - 3)) + ".";
                heading = heading.substr(0, open);
            }
            c.rest += ".SH " + sectionName(heading) + "\n";
            if (!aside.empty()) c.rest += textLine(aside);
            c.rest += sectionBody(lines, 1);
            continue;
        }
        // Tried after the test for a closing colon, so a line that ends in ":" is taken as a list
        // heading even if it also starts with a short name.
        if (const std::size_t colon = leadingName(first)) {
            c.rest += ".SH " + sectionName(first.substr(0, colon)) + "\n";
            c.rest += textLine(capitalised(first.substr(colon + 2)));
            std::vector<std::string_view> more(lines.begin() + 1, lines.end());
            for (auto l : more)
                if (indentOf(l) != 0) cannotPlace(l, "an indented line inside a paragraph");
            for (auto l : more) c.rest += textLine(l);
            continue;
        }
        // Before the first section heading this adds to the description; after one, the paragraph
        // belongs to the section above it.
        c.rest += ".PP\n";
        for (auto l : lines) {
            if (indentOf(l) != 0) cannotPlace(l, "an indented line inside a paragraph");
            c.rest += textLine(l);
        }
    }
    return c;
}

// Makes a single pass over the template. Inserted values are not searched again, so an @ in the
// help text is printed as it is.
std::string fill(std::string_view tmpl, const std::map<std::string, std::string>& values) {
    std::string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = tmpl.find('@', from);
        if (at == std::string_view::npos) break;
        // The @ signs pair up from left to right, so a lone one in the template takes the next as
        // its partner and the text between them as a name.
        const std::size_t end = tmpl.find('@', at + 1);
        if (end == std::string_view::npos) throw std::runtime_error("an @ without its closing @ in the template");
        const std::string name(tmpl.substr(at + 1, end - at - 1));
        const auto v = values.find(name);
        if (v == values.end()) throw std::runtime_error("no value for @" + name + "@ in the template");
        out += tmpl.substr(from, at - from);
        out += v->second;
        from = end + 1;
    }
    out += tmpl.substr(from);
    return out;
}

}  // namespace manpage
