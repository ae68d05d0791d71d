// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Manual pages made from the text of --help, so that the page and the program never say
// different things: whatever --help gains, the page gains at the next build.
#include <map>
#include <string>
#include <string_view>

namespace manpage {

// The help text in roff. Its first block, the usage lines, becomes the synopsis; what follows
// becomes paragraphs of the description and then sections. A line of its own that ends in ":"
// ("Options:") opens a section whose indented lines are a list of terms, each term followed by
// two blanks or more and its text, continued on lines indented deeper; unindented lines after
// the list are a paragraph of the same section. A paragraph that starts with a short name and a
// colon ("Key script: every character ...") opens a section of that name.
struct Converted {
    std::string synopsis;  // the body of SYNOPSIS
    std::string rest;      // paragraphs of the description, then the sections
};

// Throws std::runtime_error naming a line it cannot place, so that no text of --help is left
// out of the page unnoticed.
Converted convert(std::string_view help);

// Text as roff prints it: backslashes, the minus of options and numbers, and a line that
// would start with a control character.
std::string escape(std::string_view text);

// The template with every @NAME@ replaced by values.at(NAME); a name without a value throws
// std::runtime_error.
std::string fill(std::string_view tmpl, const std::map<std::string, std::string>& values);

}  // namespace manpage
