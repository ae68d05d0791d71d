// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of both programs: hosts::parseCommandLine. The input is split into
// arguments at zero bytes (after the program's name).
//
// Invariants: parsing is deterministic; it accepts exactly the command lines that a reading of
// the documented rules accepts, with the same options (a reference written here from the help
// text: flags --headless, --help/-h, --version, --as-shown, --mute without values; --keys,
// --keys-file, --shot, --record, --data, --trace, --linger, --speed, --scale, --palette,
// --save-dir, --lang with a value, "--name=value" or the next argument; each option at most once; --speed
// 0.1..10, --linger 0..1000000000 ms, --scale 1, 2 or 3, --palette one of its four names, --lang it or en; file
// names and the folder not empty, --data's ending in .csv or .xlsx in any case; --keys and
// --keys-file exclude each other; --keys, --keys-file, --shot, --record, --data, --linger,
// --as-shown need --headless, and --save-dir is for the window);
// every accepted result has that shape; writing the options out again, in either form, reads
// back to the same options; a refusal is one line when the arguments are.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "hosts/launch/command_line.h"

namespace {

using hosts::Options;

// The determinism, reference and round-trip checks all compare through this function, so a field
// added to Options must be added here too, or a difference in it passes unnoticed. The speed is
// compared exactly, with no tolerance.
bool sameOptions(const Options& a, const Options& b) {
    return a.headless == b.headless && a.keys == b.keys && a.keysFile == b.keysFile && a.shot == b.shot && a.record == b.record &&
        a.data == b.data && a.trace == b.trace && a.linger == b.linger && a.speed == b.speed && a.scale == b.scale &&
        a.asShown == b.asShown && a.palette == b.palette && a.saveDir == b.saveDir && a.mute == b.mute && a.lang == b.lang &&
        a.help == b.help && a.version == b.version;
}

// Each argument gets its own brackets, so that a failure report shows where one argument ends and
// the next begins.
std::string show(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += " [" + fuzz::printable(a) + "]";
    return "command line" + s;
}

// An empty string is refused, which is what makes a lone "-" or an exponent without digits ("1e")
// fail in the callers.
bool digitsOnly(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// A whole number of milliseconds: an optional minus and digits, from 0 to 1000000000.
std::optional<long long> milliseconds(std::string_view v) {
    // Zero is the only value in range that can carry a minus: "-000" gives 0, while "-5" and "-"
    // are refused.
    if (v.starts_with('-')) {
        v.remove_prefix(1);
        if (!digitsOnly(v)) return std::nullopt;
        for (char c : v)
            if (c != '0') return std::nullopt;
        return 0;  // "-0" is zero
    }
    // Leading zeros go before the length test below, so "000000000005" is 5 and not too long. The
    // loop keeps the last digit, so "000" becomes "0".
    if (!digitsOnly(v)) return std::nullopt;
    while (v.size() > 1 && v.front() == '0') v.remove_prefix(1);
    // At most ten digits are left for stoll, so it can't throw for overflow: 9999999999 fits a
    // long long, and the next test refuses it.
    if (v.size() > 10) return std::nullopt;
    const long long ms = std::stoll(std::string(v));
    if (ms > 1'000'000'000) return std::nullopt;
    return ms;
}

// A decimal number as from_chars reads it (no "+", no blanks, no hexadecimal), 0.1..10.
std::optional<double> speed(std::string_view v) {
    // The shape is checked on w, without its sign; v keeps the sign for the conversion. So "-1"
    // passes the shape test and fails the range test.
    std::string_view w = v;
    if (w.starts_with('-')) w.remove_prefix(1);
    // Without an exponent e is npos, and substr(0, npos) takes the whole text as the mantissa.
    const std::size_t e = w.find_first_of("eE");
    std::string_view mantissa = w.substr(0, e);
    int points = 0, digits = 0;
    for (char c : mantissa) {
        if (c == '.') ++points;
        else if (c >= '0' && c <= '9') ++digits;
        else return std::nullopt;  // also inf and nan, which are out of range anyway
    }
    // "5." and ".5" pass, as one digit on either side of the point is enough; "." and "1.2.3" do
    // not.
    if (points > 1 || digits == 0) return std::nullopt;
    if (e != std::string_view::npos) {
        std::string_view x = w.substr(e + 1);
        if (x.starts_with('+') || x.starts_with('-')) x.remove_prefix(1);
        if (!digitsOnly(x)) return std::nullopt;
    }
    // strtod stops quietly at the first character it can't use, so the whole text has to be
    // checked before this call. An exponent too large gives infinity and one too small gives a
    // value near zero; both fail the range test.
    const double d = std::strtod(std::string(v).c_str(), nullptr);
    if (!(d >= 0.1 && d <= 10)) return std::nullopt;
    return d;
}

// Reads the arguments once from left to right, and returns nullopt for a refusal without saying
// why. Rules that join several options wait until after the loop, because options may come in any
// order: "--keys a --headless" is as good as "--headless --keys a".
std::optional<Options> reference(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::string name = arg;
        // Tells "--shot=" (an empty value) from "--shot" (no value yet, so the next argument is
        // taken).
        std::optional<std::string> inlineValue;
        // Only the first '=' splits, so "--shot=a=b" names the file "a=b". "-h=1" has a single
        // dash, stays whole and is refused as an unknown name.
        if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
            name = arg.substr(0, arg.find('='));
            inlineValue = arg.substr(arg.find('=') + 1);
        }
        bool* flag = name == "--headless"        ? &o.headless
            : (name == "--help" || name == "-h") ? &o.help
            : name == "--version"                ? &o.version
            : name == "--as-shown"               ? &o.asShown
            : name == "--mute"                   ? &o.mute
                                                 : nullptr;
        if (flag) {
            // --help and -h share one field, so giving both counts as a repeat. "--mute=" is
            // refused too, since an empty inline value is still a value.
            if (inlineValue || *flag) return std::nullopt;
            *flag = true;
            continue;
        }
        const bool valued = name == "--keys" || name == "--keys-file" || name == "--shot" || name == "--record" ||
            name == "--data" || name == "--trace" || name == "--linger" || name == "--speed" || name == "--scale" ||
            name == "--palette" || name == "--save-dir" || name == "--lang";
        if (!valued) return std::nullopt;
        std::string value;
        // The next argument is taken whatever it looks like: in "--shot --mute" the file name is
        // "--mute" and the sound flag stays unset. The ++i keeps the loop from reading it again as
        // an option.
        if (inlineValue) value = *inlineValue;
        else if (i + 1 < args.size()) value = args[++i];
        else return std::nullopt;
        if (name == "--speed") {
            if (o.speed) return std::nullopt;
            o.speed = speed(value);
            if (!o.speed) return std::nullopt;
        } else if (name == "--scale") {
            if (o.scale || (value != "1" && value != "2" && value != "3")) return std::nullopt;
            o.scale = value[0] - '0';
        } else if (name == "--palette") {
            if (o.palette) return std::nullopt;
            if (value == "original") o.palette = hosts::Palette::original;
            else if (value == "projector") o.palette = hosts::Palette::projector;
            else if (value == "contrast") o.palette = hosts::Palette::contrast;
            else if (value == "colourblind") o.palette = hosts::Palette::colourblind;
            else return std::nullopt;
        } else if (name == "--lang") {
            if (o.lang || (value != "it" && value != "en")) return std::nullopt;
            o.lang = value;
        } else if (name == "--linger") {
            if (o.linger) return std::nullopt;
            const auto ms = milliseconds(value);
            if (!ms) return std::nullopt;
            // Options holds thousandths of a millisecond: "250" is stored as 250000. writeOut
            // divides by 1000 to get back.
            o.linger = *ms * 1000;
        } else {
            // One reference serves the text options, so the repeat and empty tests are written
            // once. The last case is --trace by elimination: a new name added to the list above
            // without a branch of its own would land there.
            auto& slot = name == "--keys" ? o.keys
                : name == "--keys-file"   ? o.keysFile
                : name == "--shot"        ? o.shot
                : name == "--record"      ? o.record
                : name == "--data"        ? o.data
                : name == "--save-dir"    ? o.saveDir
                                          : o.trace;
            if (slot) return std::nullopt;
            if (name != "--keys" && value.empty()) return std::nullopt;
            if (name == "--data") {
                // Only the copy is lowered for the test; the name is kept as typed, so "Out.CSV"
                // stays "Out.CSV".
                std::string lower = value;
                for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
                if (!lower.ends_with(".csv") && !lower.ends_with(".xlsx")) return std::nullopt;
            }
            slot = value;
        }
    }
    if (o.keys && o.keysFile) return std::nullopt;
    // These rules hold beside --help and --version as well: "--help --shot a" is refused without
    // --headless.
    if (!o.headless && (o.keys || o.keysFile || o.shot || o.record || o.data || o.linger || o.asShown)) return std::nullopt;
    if (o.headless && o.saveDir) return std::nullopt;
    return o;
}

// argv points into the strings of args, which must stay alive and unchanged during the call. The
// closing null is there as for main, and is left out of the count.
std::variant<Options, hosts::UsageError> parse(const std::vector<std::string>& args) {
    std::vector<const char*> argv{"motograf"};
    for (const auto& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    return hosts::parseCommandLine(static_cast<int>(argv.size() - 1), argv.data());
}

// The order is fixed and need not be that of the original command line, so reading it back also
// tests that order doesn't matter. --headless comes last, after the options that depend on it.
std::vector<std::string> writeOut(const Options& o, bool inlineValues) {
    std::vector<std::string> args;
    auto valued = [&](const char* name, const std::string& v) {
        if (inlineValues) {
            args.push_back(std::string(name) + "=" + v);
        } else {
            args.push_back(name);
            args.push_back(v);
        }
    };
    if (o.help) args.push_back(inlineValues ? "-h" : "--help");
    if (o.keys) valued("--keys", *o.keys);
    if (o.version) args.push_back("--version");
    if (o.keysFile) valued("--keys-file", *o.keysFile);
    if (o.shot) valued("--shot", *o.shot);
    if (o.record) valued("--record", *o.record);
    if (o.data) valued("--data", *o.data);
    if (o.trace) valued("--trace", *o.trace);
    if (o.scale) valued("--scale", std::to_string(*o.scale));
    if (o.palette) valued("--palette", hosts::paletteName(*o.palette));
    if (o.saveDir) valued("--save-dir", *o.saveDir);
    if (o.asShown) args.push_back("--as-shown");
    if (o.mute) args.push_back("--mute");
    if (o.lang) valued("--lang", *o.lang);
    if (o.linger) valued("--linger", std::to_string(*o.linger / 1000));
    if (o.speed) {
        char buf[64];
        // Without a precision, to_chars writes the shortest text that reads back to exactly the
        // same number, which the exact comparison in sameOptions needs.
        const auto r = std::to_chars(buf, buf + sizeof buf, *o.speed);
        valued("--speed", std::string(buf, r.ptr));
    }
    if (o.headless) args.push_back("--headless");
    return args;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    // No input means no arguments, while a single zero byte means two empty ones; a zero byte at
    // the end adds an empty last argument.
    if (size > 0) {
        args.emplace_back();
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == 0) args.emplace_back();
            else args.back().push_back(static_cast<char>(data[i]));
        }
    }
    const auto got = parse(args);
    const auto again = parse(args);
    // Checked first because the later std::get calls on the second result rely on both holding the
    // same alternative.
    FUZZ_CHECK(got.index() == again.index(), show(args) + " parsed twice differs");
    const auto want = reference(args);

    if (const auto* e = std::get_if<hosts::UsageError>(&got)) {
        FUZZ_CHECK(!want, show(args) + " refused (" + e->message + ") though the rules accept it");
        FUZZ_CHECK(e->message == std::get<hosts::UsageError>(again).message, show(args) + " refused twice differently");
        FUZZ_CHECK(!e->message.empty(), show(args) + " refused without a message");
        bool argsHaveLineBreaks = false;
        for (const auto& a : args) argsHaveLineBreaks |= a.find('\n') != std::string::npos;
        if (!argsHaveLineBreaks)
            FUZZ_CHECK(e->message.find('\n') == std::string::npos, show(args) + " refused in more than one line");
        return 0;
    }
    const Options& o = std::get<Options>(got);
    FUZZ_CHECK(sameOptions(o, std::get<Options>(again)), show(args) + " parsed twice differs");
    FUZZ_CHECK(want.has_value(), show(args) + " accepted though the rules refuse it");
    FUZZ_CHECK(sameOptions(o, *want), show(args) + " gives other options than the rules say");

    // The documented shape, on the result alone.
    FUZZ_CHECK(!(o.keys && o.keysFile), show(args) + ": both --keys and --keys-file");
    if (o.keys || o.keysFile || o.shot || o.record || o.linger)
        FUZZ_CHECK(o.headless, show(args) + ": a headless option without --headless");
    // --keys is not in this list because its value may be empty.
    for (const auto* f : {&o.keysFile, &o.shot, &o.record, &o.trace})
        if (*f) FUZZ_CHECK(!(*f)->empty(), show(args) + ": an empty file name");
    // The test for whole thousands matters to writeOut below, whose division by 1000 would
    // otherwise lose the remainder.
    if (o.linger)
        FUZZ_CHECK(*o.linger >= 0 && *o.linger <= 1'000'000'000LL * 1000 && *o.linger % 1000 == 0,
                   show(args) + ": --linger out of range");
    if (o.speed) FUZZ_CHECK(std::isfinite(*o.speed) && *o.speed >= 0.1 && *o.speed <= 10, show(args) + ": --speed out of range");

    // The two forms try different paths: separate values may look like options themselves, and
    // inline values may contain a further '='.
    for (bool inlineValues : {false, true}) {
        const auto written = writeOut(o, inlineValues);
        const auto reread = parse(written);
        const auto* r = std::get_if<Options>(&reread);
        FUZZ_CHECK(
            r != nullptr,
            show(args) + " written out as " + show(written) + " is refused: " + std::get<hosts::UsageError>(reread).message);
        FUZZ_CHECK(sameOptions(*r, o), show(args) + " written out as " + show(written) + " reads back differently");
    }
    return 0;
}
