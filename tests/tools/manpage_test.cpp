// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/manpage.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

TEST(ManPage, EscapesWhatRoffWouldReadOtherwise) {
    struct Case {
        const char* text;
        const char* roff;
    };
    for (const Case c : {
             Case{"--keys-file FILE", "\\-\\-keys\\-file FILE"},       // an option: minus signs throughout
             Case{"(--speed X)", "(\\-\\-speed X)"},                   // also after a bracket
             Case{"from -0.9 to 0.9", "from \\-0.9 to 0.9"},           // the sign of a number
             Case{"floating-point, UTF-8", "floating-point, UTF-8"},   // hyphens inside words
             Case{"\\\" and \\\\ inside", "\\e\" and \\e\\e inside"},  // backslashes printed
             Case{".shot is", "\\&.shot is"},                          // a request, otherwise
             Case{"'s", "\\&'s"},                                      // so is this
             Case{"ends. .", "ends. ."},                               // only at the start
         }) {
        EXPECT_EQ(manpage::escape(c.text), c.roff) << c.text;
    }
}

TEST(ManPage, TurnsEachPartOfTheHelpIntoItsPlace) {
    struct Case {
        const char* help;
        const char* synopsis;  // nullptr: not checked
        const char* rest;
    };
    for (const Case c : {
             // The forms of the usage line: the name and options bold, their values in italics.
             Case{"Usage: p [--speed X]\n       p --headless [--keys TEXT | --keys-file FILE]\n",
                  ".SY p\n[\\fB\\-\\-speed\\fR\\ \\fIX\\fR]\n.YS\n"
                  ".SY p\n\\fB\\-\\-headless\\fR [\\fB\\-\\-keys\\fR\\ \\fITEXT\\fR | \\fB\\-\\-keys\\-file\\fR\\ "
                  "\\fIFILE\\fR]\n.YS\n",
                  ""},
             // A form too long for one line goes on, indented, on the next.
             Case{"Usage: p --headless [--shot FILE]\n                [--trace FILE]\n       p --help\n",
                  ".SY p\n\\fB\\-\\-headless\\fR [\\fB\\-\\-shot\\fR\\ \\fIFILE\\fR] [\\fB\\-\\-trace\\fR\\ \\fIFILE\\fR]\n.YS\n"
                  ".SY p\n\\fB\\-\\-help\\fR\n.YS\n",
                  ""},
             // A paragraph before the first section belongs to the description.
             Case{"Usage: p\n\nWithout options, a window.\nSecond line.\n", nullptr,
                  ".PP\nWithout options, a window.\nSecond line.\n"},
             // A list: terms, their texts continued on deeper lines, and a paragraph after it.
             Case{"Usage: p\n\nOptions:\n  --shot FILE   write the picture\n                when the run ends\n  --help        "
                  "this text\n"
                  "After the list.\n",
                  nullptr,
                  ".SH OPTIONS\n.TP\n\\fB\\-\\-shot\\fR\\ \\fIFILE\\fR\nwrite the picture\nwhen the run ends\n"
                  ".TP\n\\fB\\-\\-help\\fR\nthis text\n.PP\nAfter the list.\n"},
             // A heading's aside becomes its first sentence; keys and codes are bold one by one;
             // the exit codes go where manual pages keep them.
             Case{"Usage: p\n\nWindow keys (the program never sees them):\n  Print Screen, F12  a picture\n\n"
                  "Exit codes:\n  205, 207  overflow\n",
                  nullptr,
                  ".SH WINDOW KEYS\nThe program never sees them.\n.TP\n\\fBPrint Screen\\fR, \\fBF12\\fR\na picture\n"
                  ".SH EXIT STATUS\n.TP\n\\fB205\\fR, \\fB207\\fR\noverflow\n"},
             // A paragraph that starts with a short name and a colon is a section of its own.
             Case{"Usage: p\n\nKey script: every character\nstands for its key.\n", nullptr,
                  ".SH KEY SCRIPT\nEvery character\nstands for its key.\n"},
             // ... but a longer lead-in is only a paragraph.
             Case{"Usage: p\n\nWhat the program does when asked: nothing.\n", nullptr,
                  ".PP\nWhat the program does when asked: nothing.\n"},
         }) {
        const manpage::Converted got = manpage::convert(c.help);
        if (c.synopsis) {
            EXPECT_EQ(got.synopsis, c.synopsis) << c.help;
        }
        EXPECT_EQ(got.rest, c.rest) << c.help;
    }
}

TEST(ManPage, RefusesHelpItCannotPlaceWhole) {
    for (const char* help : {
             "p [--speed X]\n",                          // no usage line
             "Usage: p\nq\n",                            // a second form not indented
             "Usage: p\n\nOptions:\n      continued\n",  // a continuation without a term
             "Usage: p\n\nA paragraph\n  indented\n",    // a list where a paragraph runs
             "Usage: p\n\n  indented first\n",           // a list without its heading
             "Usage: p\n\nOptions:\n  --x\tdo\n",        // a tab, whose width is a guess
         }) {
        EXPECT_THROW(manpage::convert(help), std::runtime_error) << help;
    }
}

TEST(ManPage, FillsEveryNameOfTheTemplate) {
    EXPECT_EQ(manpage::fill(".TH @P@ 1\n@P@ \\- @W@\n", {{"P", "A"}, {"W", "what"}}), ".TH A 1\nA \\- what\n");
    EXPECT_THROW(manpage::fill("@P@ @Q@", {{"P", "A"}}), std::runtime_error);
    EXPECT_THROW(manpage::fill("mail@", {}), std::runtime_error);
}

}  // namespace
