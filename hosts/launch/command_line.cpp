// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/launch/command_line.h"

#include "hosts/files/table.h"
#include "hosts/output/palettes.h"
#include "pc/catalogue.h"

#include <charconv>
#include <cstdlib>
#include <string_view>

namespace hosts {

namespace {

// Turns the program's arguments into Options or into the message of the first problem met, picks
// the language of a run and builds the help text. parseCommandLine walks the arguments once; rules
// that tie options together wait until the walk is over, because options may come in any order. A
// repeated option is found by its slot being filled already: setOnce stores into an empty one and
// returns false otherwise, and an empty string counts as filled. runLanguage works on the finished
// Options, while helpText needs just the program's name.
bool setOnce(std::optional<std::string>& slot, std::string value) {
    if (slot) return false;
    slot = std::move(value);
    return true;
}

// A plain decimal number: an optional minus, digits with at most one point, an optional
// exponent; no "+", blanks, hexadecimal, inf or nan. Checked here and converted by strtod,
// since not every C++ library the programs are built with has from_chars for doubles.
std::optional<double> decimalNumber(const std::string& v) {
    // i is the reading position that all the steps below share; it starts behind a minus. "-1.5e3"
    // goes through as one digit, the point, one digit, then the exponent with its digit, which
    // leaves i at 6, the length of the text.
    std::size_t i = v.size() > 0 && v[0] == '-' ? 1 : 0;
    auto digits = [&] {
        // Moves i over a run of digits and returns how many there were, possibly none.
        const std::size_t from = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        return i - from;
    };
    std::size_t n = digits();
    if (i < v.size() && v[i] == '.') {
        ++i;
        n += digits();
    }
    // n counts the digits on both sides of the point, so "5." and ".5" are numbers, but "-" and
    // "." are not.
    if (n == 0) return std::nullopt;
    if (i < v.size() && (v[i] == 'e' || v[i] == 'E')) {
        ++i;
        if (i < v.size() && (v[i] == '+' || v[i] == '-')) ++i;
        // An exponent needs a digit of its own: "1e" and "1e+" are refused.
        if (digits() == 0) return std::nullopt;
    }
    // Anything left over, such as the "x" in "2x" or a second point, makes the whole text no
    // number.
    if (i != v.size()) return std::nullopt;
    // The form is known to be good here, but the size is not: "1e999" comes back as infinity, so
    // the caller has to check the range.
    return std::strtod(v.c_str(), nullptr);
}

}  // namespace

// Element 0, the program's name, is skipped. --help and --version are flags like the others and do
// not end the walk, so a bad option beside them is still reported. On an error the half-filled
// Options are dropped, which is why some branches may store a value before they have finished
// checking it.
std::variant<Options, UsageError> parseCommandLine(int argc, const char* const* argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Without a "=" the name is the whole argument. The split is at the first "=", so
        // "--shot=a=b.png" gives the file "a=b.png". Arguments with a single dash are not split:
        // "-h=1" is an unknown option.
        std::string_view name = arg, inlineValue;
        bool hasInline = false;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
                hasInline = true;
            }
        }
        // Fetches the option's value, from behind the "=" or else from the next argument, which it
        // uses up by moving the loop's own i. It does not look at what it takes: in "--shot
        // --mute" the file is "--mute". An empty value after "=" is a value too, and each branch
        // decides whether it will do. False means that the arguments have run out.
        auto value = [&](std::string& out) -> bool {
            if (hasInline) {
                out = std::string(inlineValue);
                return true;
            }
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        // For options without a value: nothing returned means that the flag is now set. The slot
        // itself remembers an earlier use, so the flags must start out false.
        auto flag = [&](bool& slot) -> std::optional<UsageError> {
            if (hasInline) return UsageError{"option " + std::string(name) + " takes no value"};
            if (slot) return UsageError{"option " + std::string(name) + " is given twice"};
            slot = true;
            return std::nullopt;
        };
        if (name == "--headless") {
            if (auto e = flag(o.headless)) return *e;
        } else if (name == "--help" || name == "-h") {
            if (auto e = flag(o.help)) return *e;
        } else if (name == "--version") {
            if (auto e = flag(o.version)) return *e;
        } else if (name == "--speed") {
            std::string v;
            if (!value(v)) return UsageError{"option --speed needs a value"};
            const std::optional<double> x = decimalNumber(v);
            // Both ends of the range are allowed. The infinity that decimalNumber returns for a
            // huge exponent fails here.
            if (!x || !(*x >= 0.1 && *x <= 10))
                return UsageError{"option --speed needs a number from 0.1 to 10, not \"" + v + "\""};
            // The value is checked before the repetition, so "--speed 1 --speed 99" complains
            // about the 99. --scale, --palette, --lang and --save-dir keep the same order.
            if (o.speed) return UsageError{"option --speed is given twice"};
            o.speed = *x;
        } else if (name == "--as-shown") {
            if (auto e = flag(o.asShown)) return *e;
        } else if (name == "--mute") {
            if (auto e = flag(o.mute)) return *e;
        } else if (name == "--scale") {
            std::string v;
            if (!value(v)) return UsageError{"option --scale needs a value"};
            // Compared as text, so "02" and "2.0" are refused, and the single digit left can be
            // converted by subtracting '0'.
            if (v != "1" && v != "2" && v != "3") return UsageError{"option --scale needs 1, 2 or 3, not \"" + v + "\""};
            if (o.scale) return UsageError{"option --scale is given twice"};
            o.scale = v[0] - '0';
        } else if (name == "--palette") {
            std::string v;
            if (!value(v)) return UsageError{"option --palette needs a value"};
            // The names listed in the message are written out by hand and have to follow what
            // paletteNamed accepts, whereas --lang below takes its list from the catalogue.
            const auto p = paletteNamed(v);
            if (!p) return UsageError{"option --palette needs original, projector, contrast or colourblind, not \"" + v + "\""};
            if (o.palette) return UsageError{"option --palette is given twice"};
            o.palette = *p;
        } else if (name == "--lang") {
            std::string v;
            if (!value(v)) return UsageError{"option --lang needs a value"};
            if (!pc::knownLanguage(v)) return UsageError{"option --lang needs " + pc::languageList() + ", not \"" + v + "\""};
            if (!setOnce(o.lang, v)) return UsageError{"option --lang is given twice"};
        } else if (name == "--save-dir") {
            std::string v;
            if (!value(v)) return UsageError{"option --save-dir needs a value"};
            // This catches "--save-dir=" and an empty argument; whether the folder exists is not
            // looked at here.
            if (v.empty()) return UsageError{"option --save-dir needs a folder"};
            if (!setOnce(o.saveDir, v)) return UsageError{"option --save-dir is given twice"};
        } else if (name == "--keys" || name == "--keys-file" || name == "--shot" || name == "--record" || name == "--trace" ||
                   name == "--linger" || name == "--data") {
            std::string v;
            if (!value(v)) return UsageError{"option " + std::string(name) + " needs a value"};
            // Stays true when this is the option's first use. The options of this group share the
            // checks below, which take the name from the argument for their messages.
            bool fresh = true;
            if (name == "--keys") fresh = setOnce(o.keys, v);
            else if (name == "--keys-file") fresh = setOnce(o.keysFile, v);
            else if (name == "--shot") fresh = setOnce(o.shot, v);
            else if (name == "--record") fresh = setOnce(o.record, v);
            else if (name == "--trace") fresh = setOnce(o.trace, v);
            else if (name == "--data") fresh = setOnce(o.data, v);
            else {
                long long ms = -1;
                // The whole value must be used up, so "10s" fails, and a number too big for long
                // long is reported in ec. from_chars takes a minus but no plus, hence the test for
                // a negative number.
                const auto r = std::from_chars(v.data(), v.data() + v.size(), ms);
                if (v.empty() || r.ec != std::errc{} || r.ptr != v.data() + v.size() || ms < 0 || ms > 1'000'000'000)
                    return UsageError{"option --linger needs a whole number of milliseconds from 0 to 1000000000, not \"" + v +
                                      "\""};
                // Must be read before the next line fills the slot. A second --linger does
                // overwrite the first, but the parse then ends in an error and the value is
                // dropped.
                fresh = !o.linger;
                // Kept in microseconds: 2500 ms become 2500000. The upper limit of 10^9 ms makes
                // this 10^12, far from overflowing 64 bits.
                o.linger = static_cast<Micros>(ms) * 1000;
            }
            if (!fresh) return UsageError{"option " + std::string(name) + " is given twice"};
            // --keys is left out on purpose of the message: an empty text is a script without
            // keys. --linger has refused an empty value above.
            if ((name == "--shot" || name == "--record" || name == "--trace" || name == "--keys-file" || name == "--data") &&
                v.empty())
                return UsageError{"option " + std::string(name) + " needs a file name"};
            // The ending of the name tells the kind of table, so a name without a known one is
            // turned down before the run starts.
            if (name == "--data" && !isTableFile(v))
                return UsageError{"option --data needs a file ending in .csv or .xlsx, not \"" + v + "\""};
        } else {
            return UsageError{"unknown option " + std::string(arg) + " (try --help)"};
        }
    }
    // Holds with and without --headless, and comes first so that at most one of the two is set
    // when the message below chooses its name.
    if (o.keys && o.keysFile) return UsageError{"options --keys and --keys-file exclude each other"};
    // Has to wait for the end of the walk: in "--shot a.png --headless" the option that allows the
    // shot comes after it. Options that are in neither branch, such as --trace, --scale and
    // --mute, are accepted in both kinds of run.
    if (!o.headless) {
        // The ending is added when it was not --keys that was given, so the message names the
        // option actually used.
        if (o.keys || o.keysFile) return UsageError{"option --keys" + std::string(o.keys ? "" : "-file") + " needs --headless"};
        if (o.shot) return UsageError{"option --shot needs --headless"};
        if (o.record) return UsageError{"option --record needs --headless (in the window, Shift+F12 records)"};
        if (o.linger) return UsageError{"option --linger needs --headless"};
        if (o.data) return UsageError{"option --data needs --headless (in the window, Ctrl+F12 saves the table on view)"};
        if (o.asShown) return UsageError{"option --as-shown needs --headless (the window shows every picture so)"};
    } else if (o.saveDir) {
        return UsageError{"option --save-dir is for the window (a headless run names each of its files)"};
    }
    return o;
}

// An explicit --lang wins, and the parser has already checked that it is known. A headless run
// does not look at the environment, so a key script meets the same answer letters whatever the
// desktop's language is. For a window, env is handed on as the way to look variables up, which
// lets the caller supply its own.
std::string runLanguage(const Options& o, const char* (*env)(const char*)) {
    if (o.lang) return *o.lang;
    if (o.headless) return std::string(pc::kSourceLanguage);
    return pc::desktopLanguage(env);
}

// p is the program's name as it appears in the usage lines and in the example of a saved picture.
// The list of languages comes from the catalogue, but the other facts are plain text and must be
// changed along with the code: the range of --speed, the scales, the palette names, the key names
// and the two limits of a script. 16777216 is kLongestScript (16 times 2^20) and 1000000000000 is
// kLongestScriptMs. Options added to parseCommandLine need their lines here too, in the usage at
// the top and in the list.
std::string helpText(const std::string& p) {
    // clang-format off
    return "Usage: " + p + " [--lang LANG] [--speed X] [--scale N] [--palette NAME]\n"
           "                [--save-dir DIR] [--mute] [--trace FILE]\n"
           "       " + p + " --headless [--keys TEXT | --keys-file FILE] [--shot FILE]\n"
           "                [--record FILE] [--data FILE] [--as-shown] [--scale N]\n"
           "                [--palette NAME] [--linger MS] [--lang LANG] [--trace FILE]\n"
           "\n"
           "Without options the program runs in a window, as it always did.\n"
           "\n"
           "Options:\n"
           "  --headless         run without a window, on program time alone, keys from a script\n"
           "  --keys TEXT        the key script (see below)\n"
           "  --keys-file FILE   the key script, read from FILE\n"
           "  --shot FILE        write the picture on view to FILE (PNG) when the run ends\n"
           "  --record FILE      record the whole run as an animated GIF in FILE\n"
           "  --data FILE        write the values each demonstration of the run computes as a\n"
           "                     table in FILE (.csv or .xlsx); a second one in FILE-2, ...\n"
           "  --linger MS        how long a program that only polls the keyboard may go on once\n"
           "                     the script is used up (default 60000)\n"
           "  --trace FILE       write every operation the program calls to FILE, one a line:\n"
           "                     program time in ms, the operation's name, its arguments, separated\n"
           "                     by single blanks; texts in double quotes (\\\" and \\\\ inside, control\n"
           "                     characters as \\xNN), image buffers as [size], booleans as\n"
           "                     true/false\n"
           "  --speed X          program time runs X times as fast as real time (0.1 to 10) in\n"
           "                     the window: slower flights, a quicker title; the pictures stay\n"
           "                     the same (headless runs live on program time and ignore it)\n"
           "  --scale N          screenshots and recordings N times 640 x 480 (1, 2 or 3; each\n"
           "                     pixel repeated, never smoothed): 3 gives 1920 x 1440; headless\n"
           "                     it implies --as-shown\n"
           "  --as-shown         headless shots as the window saves them: 640 x 480, the\n"
           "                     640 x 350 screens stretched to 4:3 as recordings are (by default\n"
           "                     a shot holds the adapter's own pixels)\n"
           "  --palette NAME     the colours: original (the default), projector (a light\n"
           "                     background), contrast (high contrast) or colourblind (told apart\n"
           "                     without red and green); what the program computes stays the same\n"
           "  --save-dir DIR     where the window saves its pictures, recordings and tables: an\n"
           "                     existing folder (by default the pictures folder that\n"
           "                     xdg-user-dir names, else the home folder); a file that cannot\n"
           "                     be written there goes to the next of these, then to the\n"
           "                     temporary folder, and the title says so\n"
           "  --mute             the speaker silent (Alt+F12 turns it on and off)\n"
           "  --lang LANG        the language of the screens, their answer letters and the\n"
           "                     window's status (" + pc::languageList() + "): headless runs are Italian\n"
           "                     unless it says otherwise, the window follows the desktop's\n"
           "                     language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), Italian for a\n"
           "                     language it does not know; these messages stay in English\n"
           "  --help             this text\n"
           "  --version          the program's version\n"
           "\n"
           "Key script: every character stands for the key that types it (UTF-8, code page 437);\n"
           "line breaks are ignored. Other keys by name: {Enter} {Esc} {Backspace} {Tab} {Space}\n"
           "{F1}..{F10} {Home} {End} {PgUp} {PgDn} {Up} {Down} {Left} {Right} {Insert} {Delete}\n"
           "(keys without a character arrive as 0 and their scan code), and with one modifier\n"
           "where the PC's keyboard gave a code: {Shift+Tab}, {Ctrl+A}..{Ctrl+Z}, {Ctrl+Enter},\n"
           "{Alt+A}..{Alt+Z}, {Alt+0}..{Alt+9}, {Shift+F1}, {Ctrl+F5}, {Alt+F10}, {Ctrl+Left} ...\n"
           "(the README lists them all). {{ is a literal \"{\". Script time starts at 0; {wait MS}\n"
           "moves it on by MS milliseconds, and the keys after it arrive at that program time.\n"
           "{shot FILE} writes the picture on view to FILE when program time passes that point,\n"
           "or right before the first key written after it reaches the program. {record FILE}\n"
           "starts recording what is on view as an animated GIF in FILE and {endrecord} ends\n"
           "it (one at a time; one still open ends with the run); {data FILE} ... {enddata}\n"
           "writes the demonstrations' values between them as tables in FILE (.csv, .xlsx).\n"
           "Blanks around FILE are not part of it. No key of a script is lost. A script is at\n"
           "most 16777216 bytes long, its waits add up to at most 1000000000000 ms.\n"
           "\n"
           "Window keys (the program never sees them):\n"
           "  Alt+Enter          full screen on and off\n"
           "  Pause              the program stands still; the next key resumes it\n"
           "  Print Screen, F12  the picture on view as the window shows it (640 x 480, times\n"
           "                     --scale) saved as PROGRAM-DATE-TIME.png where --save-dir\n"
           "                     says (" + p + "-2026-12-22-093015.png); the title shows the\n"
           "                     whole path\n"
           "  Shift+F12          start or stop recording as PROGRAM-DATE-TIME.gif there\n"
           "  Ctrl+F12           the table of the demonstration on view, from its start, saved\n"
           "                     there as the workbook PROGRAM-DATE-TIME.xlsx\n"
           "  Ctrl+Shift+F12     the same table as PROGRAM-DATE-TIME.csv\n"
           "Closing the window ends the program. In a key script {Pause} pauses as the key does.\n"
           "\n"
           "Exit codes:\n"
           "  0         the program ended\n"
           "  1         graphics could not be opened (no display)\n"
           "  2         a bad option or key script, or a file that cannot be read or written,\n"
           "            said before anything runs\n"
           "  3         the key script was used up while the program still waited for keys\n"
           "  4         a shot, a recording, a table or the trace could not be written during\n"
           "            the run (it outranks 3)\n"
           "  129, 130, 143\n"
           "            SIGHUP, SIGINT (Ctrl+C) or SIGTERM ended the run as its end does: a\n"
           "            recording finished and kept, the trace written\n"
           "  205, 207  a floating-point overflow or invalid operation ended the program\n"
           "\n"
           "Every file is written whole or not at all: under a temporary name beside it until it\n"
           "is complete. Only a new name or a regular file is written, never through a link, a\n"
           "FIFO or a device, and no output may name an input or another output of the run.\n";
    // clang-format on
}

}  // namespace hosts
