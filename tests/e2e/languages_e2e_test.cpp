// SPDX-License-Identifier: GPL-3.0-or-later
// The program in every language it knows, through the real programs: the English screens drawn
// where the Italian are, their answers and editors' letters, the same motion for the same
// letters, the language chosen as the command line and the desktop say, and every text of every
// catalogue fitting the room its Italian has on its screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/files/png_io.h"
#include "hosts/launch/command_line.h"
#include "pc/adapter.h"
#include "pc/catalogue.h"
#include "pc/cp437.h"
#include "tests/support/run.h"
#include "tests/support/trace.h"

namespace {

using testing_support::Call;

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kCinegraf = CINEGRAF_EXE;
const std::string kPast = "tc{wait 400}";

// Every language the program knows: Italian and the catalogues'.
std::vector<std::string> languages() {
    std::vector<std::string> all{std::string(pc::kSourceLanguage)};
    for (const pc::Catalogue& c : pc::catalogues()) all.emplace_back(c.language);
    return all;
}

// A key's letter in a language, as the screens take it.
std::string letter(const std::string& lang, const char* context, const char* italian) {
    return pc::translate(pc::catalogueFor(lang), context, italian);
}

// A script in which {yes}, {no}, {shorter}, {longer}, {lower}, {higher}, {less} and {more} stand
// for the letters of the language.
std::string keysIn(const std::string& lang, std::string script) {
    const std::pair<const char*, std::string> words[] = {
        {"{yes}", letter(lang, "yes", "s")},
        {"{no}", letter(lang, "no", "n")},
        {"{shorter}", letter(lang, "shorten the rod", "R")},
        {"{longer}", letter(lang, "lengthen the rod", "A")},
        {"{lower}", letter(lang, "strike lower", "B")},
        {"{higher}", letter(lang, "strike higher", "A")},
        {"{less}", letter(lang, "decrease the angle", "D")},
        {"{more}", letter(lang, "increase the angle", "A")},
    };
    for (const auto& [word, key] : words)
        for (std::size_t at; (at = script.find(word)) != std::string::npos;) script.replace(at, std::string(word).size(), key);
    return script;
}

// The English of a message, for the long lines whose blanks keep the Italian's columns.
std::string english(const char* italian) { return pc::translate(pc::catalogueFor("en"), italian); }

std::string times(int n, const std::string& keys) {
    std::string s;
    for (int i = 0; i < n; ++i) s += keys;
    return s;
}

struct Outcome {
    int exitCode = -1;
    std::string err;
    std::vector<Call> calls;
    std::string dir;
    hosts::RgbImage shot(const std::string& name) const {
        auto img = hosts::readPng(dir + "/" + name + ".png");
        if (!img) throw std::runtime_error("no shot " + name);
        return *img;
    }
    // The texts drawn, in order, as UTF-8.
    std::vector<std::string> texts() const;
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const Call& c : calls) n += c.name == name;
        return n;
    }
};

// A trace's quoted text as the code page 437 bytes drawn.
std::string unquoted(const std::string& q) {
    std::string out;
    for (std::size_t i = 1; i + 1 < q.size(); ++i) {
        if (q[i] == '\\' && i + 2 < q.size() && q[i + 1] == 'x') {
            out.push_back(static_cast<char>(std::stoi(q.substr(i + 2, 2), nullptr, 16)));
            i += 3;
        } else if (q[i] == '\\') {
            out.push_back(q[++i]);
        } else {
            out.push_back(q[i]);
        }
    }
    return out;
}

std::vector<std::string> Outcome::texts() const {
    std::vector<std::string> t;
    for (const Call& c : calls)
        if (c.name == "OutTextXY") t.push_back(pc::cp437::toUtf8(unquoted(c.args.at(2))));
    return t;
}

// Runs a program with a script in which "@NAME" is a shot of that name in the run's folder.
Outcome run(const std::string& script, const std::vector<std::string>& options, const std::string& program = kMotograf,
            const testing_support::RunOptions& how = {}) {
    Outcome r;
    r.dir = testing_support::scratchDir();
    std::string s;
    for (std::size_t i = 0; i < script.size(); ++i) {
        if (script[i] != '@') {
            s.push_back(script[i]);
            continue;
        }
        std::size_t j = i + 1;
        while (j < script.size() && (std::isalnum(static_cast<unsigned char>(script[j])) || script[j] == '_')) ++j;
        s += "{shot " + r.dir + "/" + script.substr(i + 1, j - i - 1) + ".png}";
        i = j - 1;
    }
    std::vector<std::string> args = {"--headless", "--keys", s, "--trace", r.dir + "/trace"};
    args.insert(args.end(), options.begin(), options.end());
    const auto res = testing_support::runProgram(program, args, how);
    r.exitCode = res.exitCode;
    r.err = res.err;
    r.calls = testing_support::readTrace(r.dir + "/trace");
    return r;
}

Outcome runIn(const std::string& lang, const std::string& script, const std::string& program = kMotograf) {
    return run(keysIn(lang, script), {"--lang", lang}, program);
}

// --- pixels -------------------------------------------------------------------------------------

struct TextAt {
    int driver, mode;  // the screen's graphics pair
    int font, size, hJust, vJust;
    int x, y;
    std::string text;  // UTF-8
    int colour;
};

// Every pixel the text lights, drawn alone on a fresh adapter, must have the text's colour in
// the shot, and the shot must show that much of it: the text is there, whole, at its place.
void expectText(const hosts::RgbImage& shot, const TextAt& t) {
    pc::Adapter a;
    ASSERT_EQ(a.init(t.driver, t.mode), 0);
    a.setTextStyle(static_cast<unsigned>(t.font), 0, static_cast<unsigned>(t.size));
    a.setTextJustify(static_cast<unsigned>(t.hJust), static_cast<unsigned>(t.vJust));
    a.setColor(15);
    a.outTextXY(t.x, t.y, *pc::cp437::fromUtf8(t.text));
    ASSERT_EQ(shot.width, a.width());
    ASSERT_EQ(shot.height, a.height());
    const pc::Surface s = a.page(0);
    const hosts::Rgb want = pc::egaPalette()[static_cast<std::size_t>(t.colour)];
    int lit = 0, wrong = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            if (s.at(x, y) != 0) {
                ++lit;
                wrong += !(shot.pixels[static_cast<std::size_t>(y * shot.width + x)] == want);
            }
    EXPECT_GT(lit, 0) << t.text;
    EXPECT_EQ(wrong, 0) << "\"" << t.text << "\": " << wrong << " of its " << lit << " pixels are not drawn in colour "
                        << t.colour;
}

// --- every demonstration in English --------------------------------------------------------------

TEST(English, TheIndexAndTheTitleInEnglish) {
    const Outcome r =
        run("{wait 12000}@title{wait 10}t{wait 100}@credits{wait 10}c{wait 400}@index{wait 10}5{wait 100}@echo{wait 600}0",
            {"--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectText(r.shot("title"), {9, 2, 1, 7, 1, 1, 310, 240, "RIGID MOTIONS", 11});
    expectText(r.shot("title"), {9, 2, 1, 2, 1, 1, 310, 455, "press a key to go on ", 14});
    expectText(r.shot("credits"), {9, 2, 1, 5, 0, 1, 150, 310, "SECOND AUTHOR", 10});
    const auto index = r.shot("index");
    expectText(index, {9, 2, 1, 5, 1, 2, 320, 20, "I N D E X", 14});
    expectText(index, {9, 2, 1, 5, 0, 1, 40, 260, "3 - Damped double pendulum ", 14});
    expectText(index, {9, 2, 1, 3, 0, 1, 150, 420, "Type your choice (0 = end) : ", 14});
    expectText(r.shot("echo"), {9, 2, 1, 3, 0, 1, 520, 420, "5", 14});
}

TEST(English, RotationsAskInEnglishAndTakeYAndN) {
    // "s", the Italian yes, is passed over; "y" asks for the nine values again; "n" animates;
    // after the trajectory "n" goes back to the index.
    const std::string values = times(3, "0.1{Enter}0.5{Enter}40{Enter}");
    const Outcome r = run(kPast + "1{wait 600}" + values + "{wait 100}@question{wait 10}s{wait 100}y{wait 100}" + values +
                              "n{wait 1000}x{wait 100}@closing{wait 10}s{wait 100}n{wait 10}k{wait 600}0",
                          {"--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.count("ReadReal"), 18u);  // the form twice: once for "y", and "s" asked nothing
    EXPECT_GT(r.count("PaceFrame"), 0u);
    const auto q = r.shot("question");
    expectText(q, {9, 1, 1, 1, 0, 2, 9, 21, "Angular velocity w1: ", 11});
    expectText(q, {9, 1, 1, 1, 0, 2, 270, 108, "( 0 to 2 )   ", 11});
    expectText(q, {9, 1, 1, 1, 0, 2, 450, 160, "  Radius R3: ", 11});
    expectText(q, {9, 1, 1, 1, 0, 2, 200, 300, "Change the values? (y/n) ", 12});
    expectText(r.shot("closing"), {9, 1, 1, 1, 0, 2, 200, 300, "Go on? (y/n) ", 12});
}

TEST(English, TheHelixWithItsEquationsInEnglish) {
    const Outcome r =
        run(kPast +
                "2{wait 600}@form{wait 10}60{Enter}1{Enter}3{Enter}{wait 15000}x{wait 100}@question{wait 10}"
                "y{wait 100}@again{wait 10}20{Enter}1{Enter}0{Enter}{wait 500}x{wait 100}x{wait 100}n{wait 10}k{wait 600}0",
            {"--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.count("ReadReal"), 6u);
    expectText(r.shot("form"), {4, 1, 1, 1, 0, 2, 9, 21, "Pitch of the helix : ", 15});
    expectText(r.shot("form"), {4, 1, 1, 1, 0, 2, 9, 39, "  ( 20 to 100 )    ", 15});
    const auto q = r.shot("question");
    expectText(q, {4, 1, 1, 1, 0, 2, 430, 70, "y = R * sin(\u0398t)", 15});
    expectText(q, {4, 1, 1, 1, 0, 2, 475, 88, "pitch", 15});
    expectText(q, {4, 1, 1, 1, 0, 2, 410, 15, "     TRAJECTORY", 15});
    expectText(q, {4, 1, 1, 1, 0, 2, 200, 300, "Go on? (y/n) ", 12});
    expectText(r.shot("again"), {4, 1, 1, 1, 0, 2, 9, 21, "Pitch of the helix : ", 15});
}

TEST(English, ThePendulumAsksForAnotherWithYAndN) {
    const Outcome r = run(kPast +
                              "3{wait 600}@title{wait 10}2{wait 2000}x{wait 100}s{wait 100}@asked{wait 10}y{wait 600}"
                              "5{wait 2000}x{wait 100}n{wait 600}@index{wait 10}0",
                          {"--lang", "en"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto t = r.shot("title");
    expectText(t, {9, 2, 1, 6, 1, 1, 320, 50, "DOUBLE PENDULUM", 12});
    expectText(t, {9, 2, 1, 4, 1, 1, 280, 280, "Which one to show (1 - 8) :", 15});
    const auto asked = r.shot("asked");
    expectText(asked, {9, 2, 1, 2, 1, 1, 320, 445, "show another one? y/n", 3});
    expectText(asked, {9, 2, 1, 2, 1, 1, 510, 445, "s", 3});  // echoed, and not taken
    // Two models traced: the second after "y", and "n" back to the index.
    std::size_t begins = 0;
    for (const auto& text : r.texts()) begins += text == "Which one to show (1 - 8) :";
    EXPECT_EQ(begins, 2u);
    expectText(r.shot("index"), {9, 2, 1, 5, 1, 2, 320, 20, "I N D E X", 14});
}

// The rod set up in full: every editor's letters, Italian ones among them where they mean
// nothing in English (A), the form and a flight.
const std::string kRodSetUp = kPast +
    "4{wait 4590}@opening{wait 10}{yes}{Enter}{wait 100}@length{wait 10}{longer}{longer}{longer}{shorter}{wait 100}@longer"
    "{wait 10}{Enter}{wait 100}{higher}{higher}{higher}{lower}{wait 100}@higher{wait 10}{Enter}{wait 100}{yes}{Enter}"
    "{wait 100}" +
    times(12, "{more}") + "{less}{wait 100}@inclined{wait 10}{Enter}{wait 100}" + times(30, "{more}") +
    "{wait 100}@directed{wait 10}{Enter}{wait 100}x{wait 100}2{Enter}200{Enter}0.02{Enter}{wait 100}{yes}{no}{yes}{wait 100}"
    "@options{wait 10}k{wait 1000}@flight{wait 10}x{wait 600}0";

TEST(English, TheRodsEditorsTakeTheirEnglishLetters) {
    const Outcome en = runIn("en", kRodSetUp), it = runIn("it", kRodSetUp);
    ASSERT_EQ(en.exitCode, 0) << en.err;
    ASSERT_EQ(it.exitCode, 0) << it.err;
    expectText(en.shot("opening"),
               {4, 1, 0, 1, 0, 2, 80, 47, english("vuoi modificare le dimensioni ?          lunghezza cm 100 "), 10});
    expectText(en.shot("longer"), {4, 1, 0, 1, 0, 2, 80, 57, english("R=restringi    A=allunga   OK=enter         cm  "), 10});
    expectText(en.shot("longer"), {4, 1, 0, 1, 0, 2, 500, 57, "102", 10});  // the picture one key behind
    expectText(en.shot("higher"),
               {4, 1, 0, 1, 0, 2, 80, 57, english("B=più in basso   A=più in alto   OK=enter    cm dal CM"), 10});
    expectText(en.shot("higher"), {4, 1, 0, 1, 0, 2, 530, 57, "2", 10});
    expectText(en.shot("inclined"), {4, 1, 0, 1, 0, 2, 80, 57, english("D=diminuisci   A=aumenta   OK=enter        gradi "), 10});
    expectText(en.shot("inclined"), {4, 1, 0, 1, 0, 2, 500, 57, "12", 10});
    expectText(en.shot("options"), {4, 1, 0, 1, 0, 2, 80, 190, "Show every frame?", 0});
    expectText(en.shot("options"), {4, 1, 0, 1, 0, 2, 360, 190, "y", 0});
    // The same letters of each language set the same rod and fly it the same way: every
    // number of the form and every line of the flight as the Italian run draws them.
    auto drawn = [](const Outcome& r) {
        std::vector<std::string> lines;
        for (const Call& c : r.calls)
            if (c.name == "Line" || c.name == "Circle" ||
                (c.name == "OutTextXY" && c.args[2].find_first_not_of("\"0123456789.- ") == std::string::npos))
                lines.push_back(c.line);
        return lines;
    };
    EXPECT_EQ(drawn(en), drawn(it));
    const auto enTexts = en.texts();
    EXPECT_NE(std::find(enTexts.begin(), enTexts.end(), "103"), enTexts.end());
    // The shot of the flight differs only where the form's texts are.
    EXPECT_GT(en.count("PaceFrame") + en.count("Delay"), 10u);
}

TEST(English, ItalianLettersMeanNothingOnEnglishScreens) {
    // "A" lengthens, raises and turns in Italian; in English it is passed over, and so is "s"
    // for yes: the set-up with them mixed in ends as the one without.
    std::string mixed;
    for (std::size_t i = 0; i < kRodSetUp.size(); ++i) {
        for (const std::string word : {"{longer}", "{higher}", "{more}", "{yes}"})
            if (kRodSetUp.compare(i, word.size(), word) == 0) mixed += word == "{yes}" ? "s" : "A";
        mixed.push_back(kRodSetUp[i]);
    }
    const Outcome plain = runIn("en", kRodSetUp), withA = runIn("en", mixed);
    ASSERT_EQ(withA.exitCode, 0) << withA.err;
    auto numbers = [](const Outcome& r) {
        std::vector<std::string> n;
        for (const auto& t : r.texts())
            if (!t.empty() && std::isdigit(static_cast<unsigned char>(t[0]))) n.push_back(t);
        return n;
    };
    EXPECT_EQ(numbers(withA), numbers(plain));
}

// --- the catalogues hold what the screens need -------------------------------------------------

// The blanks a text starts and ends with: they keep the room of a text drawn over another.
std::pair<std::size_t, std::size_t> blanks(std::string_view t) {
    const std::size_t lead = t.find_first_not_of(' ');
    if (lead == std::string_view::npos) return {t.size(), t.size()};
    return {lead, t.size() - 1 - t.find_last_not_of(' ')};
}

// The printf-style directives, in order ("%s", "%%").
std::vector<std::string> directives(std::string_view t) {
    std::vector<std::string> d;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i] == '%') d.emplace_back(t.substr(i, 2)), ++i;
    return d;
}

TEST(Catalogues, EveryTextCanBeDrawnAndKeepsTheItaliansBlanksAndPlaceholders) {
    for (const pc::Catalogue& c : pc::catalogues()) {
        for (std::size_t i = 0; i < c.count; ++i) {
            const pc::Message& m = c.messages[i];
            SCOPED_TRACE(std::string(c.language) + ": \"" + m.id + "\"");
            const std::string_view id = m.id, text = m.text;
            EXPECT_FALSE(text.empty());
            EXPECT_EQ(blanks(text), blanks(id)) << "\"" << text << "\" starts or ends with other blanks";
            EXPECT_EQ(directives(text), directives(id)) << "\"" << text << "\"";
            // The screens draw in code page 437; the window's status is UTF-8 and may hold anything.
            EXPECT_TRUE(pc::cp437::fromUtf8(text).has_value()) << "\"" << text << "\" has a character code page 437 lacks";
        }
    }
}

TEST(Catalogues, TheLettersAreTheOnesTheLabelsName) {
    // Each editor's label names its two letters as "X=..."; the questions name yes and no.
    struct Editor {
        const char* label;
        std::pair<const char*, const char*> first, second;
    };
    const Editor editors[] = {
        {"R=restringi    A=allunga   OK=enter         cm  ", {"shorten the rod", "R"}, {"lengthen the rod", "A"}},
        {"B=più in basso   A=più in alto   OK=enter    cm dal CM", {"strike lower", "B"}, {"strike higher", "A"}},
        {"B=più in basso   A=più in alto   OK=enter    cm dal CM  0", {"strike lower", "B"}, {"strike higher", "A"}},
        {"D=diminuisci   A=aumenta   OK=enter        gradi ", {"decrease the angle", "D"}, {"increase the angle", "A"}},
        {"D=diminuisci   A=aumenta   OK=enter       gradi", {"decrease the angle", "D"}, {"increase the angle", "A"}},
    };
    for (const std::string& lang : languages()) {
        SCOPED_TRACE(lang);
        const pc::Catalogue* c = pc::catalogueFor(lang);
        auto key = [&](const std::pair<const char*, const char*>& k) { return std::string(pc::translate(c, k.first, k.second)); };
        for (const Editor& e : editors) {
            const std::string label = pc::translate(c, e.label), a = key(e.first), b = key(e.second);
            for (const std::string& k : {a, b}) {
                ASSERT_EQ(k.size(), 1u) << "a key is one letter: \"" << k << "\"";
                EXPECT_TRUE(std::isupper(static_cast<unsigned char>(k[0]))) << k;
                EXPECT_EQ(label.rfind(k + "=", 0) == 0 || label.find(" " + k + "=") != std::string::npos, true)
                    << "\"" << label << "\" does not name " << k;
            }
            EXPECT_NE(a, b);
            EXPECT_NE(a, "O") << "O is OK's";
        }
        const std::string yes = pc::translate(c, "yes", "s"), no = pc::translate(c, "no", "n");
        ASSERT_EQ(yes.size(), 1u);
        ASSERT_EQ(no.size(), 1u);
        EXPECT_TRUE(std::islower(static_cast<unsigned char>(yes[0])) && std::islower(static_cast<unsigned char>(no[0])));
        EXPECT_NE(yes, no);
        for (const char* q : {"Vuoi correggere ? (s/n) ", "Vuoi continuare ? (s/n) "})
            EXPECT_NE(std::string(pc::translate(c, q)).find("(" + yes + "/" + no + ")"), std::string::npos) << q;
        EXPECT_NE(std::string(pc::translate(c, "voui vederne un altro ? s/n")).find(yes + "/" + no), std::string::npos);
    }
}

// --- choosing the language ---------------------------------------------------------------------

TEST(Choosing, HeadlessRunsAreItalianWhateverTheDesktopSays) {
    testing_support::RunOptions english;
    english.setEnv = {{"LANGUAGE", "en"}, {"LC_ALL", "en_GB.UTF-8"}, {"LANG", "en_GB.UTF-8"}};
    const std::string script = kPast + "0";
    for (const auto& [options, index] :
         std::vector<std::pair<std::vector<std::string>, std::string>>{{{}, "I N D I C E"},
                                                                       {{"--lang", "it"}, "I N D I C E"},
                                                                       {{"--lang", "en"}, "I N D E X"},
                                                                       {{"--lang=en"}, "I N D E X"}}) {
        const Outcome r = run(script, options, kCinegraf, english);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const auto t = r.texts();
        EXPECT_NE(std::find(t.begin(), t.end(), index), t.end()) << (options.empty() ? "" : options.back());
    }
}

TEST(Choosing, ABadLanguageIsRefusedBeforeAnythingRuns) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {{"--lang", "fr"}, "motograf: option --lang needs it or en, not \"fr\"\n"},
        {{"--lang", "EN"}, "motograf: option --lang needs it or en, not \"EN\"\n"},
        {{"--lang"}, "motograf: option --lang needs a value\n"},
        {{"--lang", "en", "--lang", "it"}, "motograf: option --lang is given twice\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {"--headless", "--keys", "0"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = testing_support::runProgram(kMotograf, args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
    }
    const auto help = testing_support::runProgram(kMotograf, {"--help"});
    EXPECT_NE(help.out.find("  --lang LANG        the language of the screens"), std::string::npos);
}

TEST(Choosing, TheWindowFollowsTheDesktopAsGettextReadsIt) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* language;
    };
    const Case cases[] = {
        {{}, "it"},
        {{{"LANG", "en_US.UTF-8"}}, "en"},
        {{{"LANG", "en"}}, "en"},
        {{{"LANG", "it_IT.UTF-8"}}, "it"},
        {{{"LANG", "de_DE.UTF-8"}}, "it"},  // a language the program does not know: Italian
        {{{"LANG", "C.UTF-8"}}, "it"},
        {{{"LANG", "it_IT.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, "en"},
        {{{"LC_MESSAGES", "it_IT.UTF-8"}, {"LC_ALL", "en_AU.UTF-8"}}, "en"},
        {{{"LC_ALL", "it_IT.UTF-8"}, {"LANGUAGE", "en_GB:it"}}, "en"},  // the list outranks the locale
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:it:en"}}, "it"},    // its first known language
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, "it"},       // none known: the sources' own
        {{{"LANG", "C"}, {"LANGUAGE", "en"}}, "it"},                    // as gettext, no list under C
        {{{"LANG", "en_US.UTF-8"}, {"LANGUAGE", ""}}, "en"},
        {{{"LANG", "en@quot"}}, "en"},
    };
    static std::map<std::string, std::string> current;
    for (const auto& c : cases) {
        current = c.env;
        const std::string got = pc::desktopLanguage([](const char* name) -> const char* {
            const auto it = current.find(name);
            return it == current.end() ? nullptr : it->second.c_str();
        });
        std::string where;
        for (const auto& [k, v] : c.env) where += k + "=" + v + " ";
        EXPECT_EQ(got, c.language) << where;
    }
    // The run's language: --lang first, then Italian headless, then the desktop's.
    current = {{"LANG", "en_US.UTF-8"}};
    const auto env = [](const char* name) -> const char* {
        const auto it = current.find(name);
        return it == current.end() ? nullptr : it->second.c_str();
    };
    hosts::Options window, headless, chosen;
    headless.headless = true;
    chosen.lang = "it";
    EXPECT_EQ(hosts::runLanguage(window, env), "en");
    EXPECT_EQ(hosts::runLanguage(headless, env), "it");
    EXPECT_EQ(hosts::runLanguage(chosen, env), "it");
}

// --- the Italian stays as it was ----------------------------------------------------------------

TEST(Italian, TheTextsAndLettersAreTheSourcesOwn) {
    // No catalogue for Italian: every message is its id, the very pointer.
    const char* id = "I N D I C E";
    EXPECT_EQ(pc::translate(nullptr, id), id);
    EXPECT_EQ(pc::catalogueFor("it"), nullptr);
    EXPECT_EQ(pc::translate(pc::catalogueFor("en"), "a text no catalogue has"), std::string("a text no catalogue has"));
    const Outcome r = run(keysIn("it", kRodSetUp), {});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    expectText(r.shot("longer"), {4, 1, 0, 1, 0, 2, 80, 57, "R=restringi    A=allunga   OK=enter         cm  ", 10});
    expectText(r.shot("longer"), {4, 1, 0, 1, 0, 2, 500, 57, "102", 10});
}

// --- every text fits where its Italian is drawn --------------------------------------------------
//
// Each run of a screen in a language is compared with the same run in Italian, call by call (the
// same keys, the letters of each language): every text's ink, drawn at its place in its font and
// size, must meet nothing on its page that the Italian's ink does not meet (another text, a line,
// a frame, a field, the cell where an answer is typed) and stay inside every frame, field and
// the screen that hold the Italian.

struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < x1; }
    bool meets(const Box& o) const { return !empty() && !o.empty() && x1 <= o.x2 && o.x1 <= x2 && y1 <= o.y2 && o.y1 <= y2; }
    bool holds(const Box& o) const { return !empty() && !o.empty() && x1 <= o.x1 && o.x2 <= x2 && y1 <= o.y1 && o.y2 <= y2; }
};

struct Element {
    enum Kind { text, line, frame, fill, cell } kind;
    Box box;  // a line's: its two ends
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::size_t call = 0;  // where in the trace it was drawn
    std::string what;      // the trace's line, to say what it is
};

bool lineMeets(const Element& l, const Box& b) {
    const int n = std::max(std::abs(l.x2 - l.x1), std::abs(l.y2 - l.y1));
    for (int i = 0; i <= n; ++i) {
        const int x = n == 0 ? l.x1 : l.x1 + (l.x2 - l.x1) * i / n, y = n == 0 ? l.y1 : l.y1 + (l.y2 - l.y1) * i / n;
        if (x >= b.x1 && x <= b.x2 && y >= b.y1 && y <= b.y2) return true;
    }
    return false;
}

bool meets(const Element& e, const Box& b) {
    switch (e.kind) {
    case Element::line: return lineMeets(e, b);
    case Element::frame: {
        // Its four sides, not its inside.
        const Element sides[] = {{Element::line, {}, e.box.x1, e.box.y1, e.box.x2, e.box.y1, 0, {}},
                                 {Element::line, {}, e.box.x2, e.box.y1, e.box.x2, e.box.y2, 0, {}},
                                 {Element::line, {}, e.box.x1, e.box.y2, e.box.x2, e.box.y2, 0, {}},
                                 {Element::line, {}, e.box.x1, e.box.y1, e.box.x1, e.box.y2, 0, {}}};
        return std::any_of(std::begin(sides), std::end(sides), [&](const Element& s) { return lineMeets(s, b); });
    }
    default: return e.box.meets(b);
    }
}

// What a text's ink covers, drawn alone in its font, size and justification.
class Inker {
public:
    Box ink(int driver, int mode, int font, int size, int h, int v, int x, int y, const std::string& bytes) {
        const std::string key = std::to_string(driver) + " " + std::to_string(mode) + " " + std::to_string(font) + " " +
            std::to_string(size) + " " + std::to_string(h) + " " + std::to_string(v) + " " + std::to_string(x) + " " +
            std::to_string(y) + " " + bytes;
        if (const auto found = cache_.find(key); found != cache_.end()) return found->second;
        pc::Adapter a;
        a.init(driver, mode);
        a.setTextStyle(static_cast<unsigned>(font), 0, static_cast<unsigned>(size));
        a.setTextJustify(static_cast<unsigned>(h), static_cast<unsigned>(v));
        a.setColor(15);
        a.outTextXY(x, y, bytes);
        Box b;
        const pc::Surface s = a.page(0);
        for (int py = 0; py < s.height; ++py)
            for (int px = 0; px < s.width; ++px)
                if (s.at(px, py) != 0) b = {std::min(b.x1, px), std::min(b.y1, py), std::max(b.x2, px), std::max(b.y2, py)};
        return cache_[key] = b;
    }

private:
    std::map<std::string, Box> cache_;
};

// A run's drawing, page by page: for each text, what it meets and what holds it when drawn, and
// for each later element, whether it meets a text on its page.
struct Relations {
    std::map<std::pair<std::size_t, std::size_t>, bool> meets;  // (text's call, element's call)
    std::map<std::pair<std::size_t, std::size_t>, bool> holds;  // (frame's or fill's call, text's call)
    std::map<std::size_t, bool> onScreen;
    std::map<std::size_t, Element> texts;
    std::map<std::size_t, Element> elements;
};

Relations relations(const std::vector<Call>& calls, Inker& inker) {
    Relations r;
    std::vector<Element> pages[2];
    int driver = 0, mode = 0, width = 640, height = 480, active = 0;
    int font = 0, size = 1, h = 0, v = 2, cpX = 0, cpY = 0, column = 1, row = 1;
    auto add = [&](Element e) {
        auto& page = pages[active];
        if (e.kind == Element::fill)  // what it covers is gone
            page.erase(std::remove_if(page.begin(), page.end(), [&](const Element& o) { return e.box.holds(o.box); }),
                       page.end());
        r.elements[e.call] = e;
        for (const Element& o : page) {
            if (e.kind == Element::text) {
                r.meets[{e.call, o.call}] = meets(o, e.box);
                if (o.kind == Element::frame || o.kind == Element::fill) r.holds[{o.call, e.call}] = o.box.holds(e.box);
            } else if (o.kind == Element::text) {
                r.meets[{o.call, e.call}] = meets(e, o.box);
            }
        }
        if (e.kind == Element::text) {
            r.texts[e.call] = e;
            r.onScreen[e.call] = Box{0, 0, width - 1, height - 1}.holds(e.box);
        }
        page.push_back(std::move(e));
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& c = calls[i];
        auto a = [&](std::size_t k) { return static_cast<int>(c.arg(k)); };
        auto box = [](int x1, int y1, int x2, int y2) {
            return Box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
        };
        if (c.name == "InitGraph") {
            driver = a(0);
            mode = a(1);
            pc::Adapter probe;
            if (probe.init(driver, mode) == 0) width = probe.width(), height = probe.height();
            pages[0].clear();
            pages[1].clear();
            active = 0, font = 0, size = 1, h = 0, v = 2;
        } else if (c.name == "ClearDevice") {
            pages[active].clear();
        } else if (c.name == "SetActivePage") {
            active = a(0) & 1;
        } else if (c.name == "SetTextStyle") {
            font = a(0), size = a(2);
        } else if (c.name == "SetTextJustify") {
            h = a(0), v = a(1);
        } else if (c.name == "OutTextXY") {
            const std::string bytes = unquoted(c.args.at(2));
            add({Element::text, inker.ink(driver, mode, font, size, h, v, a(0), a(1), bytes), 0, 0, 0, 0, i, c.line});
        } else if (c.name == "Line") {
            add({Element::line, box(a(0), a(1), a(2), a(3)), a(0), a(1), a(2), a(3), i, c.line});
        } else if (c.name == "MoveTo") {
            cpX = a(0), cpY = a(1);
        } else if (c.name == "LineTo") {
            add({Element::line, box(cpX, cpY, a(0), a(1)), cpX, cpY, a(0), a(1), i, c.line});
            cpX = a(0), cpY = a(1);
        } else if (c.name == "Rectangle") {
            add({Element::frame, box(a(0), a(1), a(2), a(3)), 0, 0, 0, 0, i, c.line});
        } else if (c.name == "Bar" || c.name == "Bar3D") {
            add({Element::fill, box(a(0), a(1), a(2), a(3)), 0, 0, 0, 0, i, c.line});
        } else if (c.name == "Circle") {
            const int x = a(0), y = a(1), rad = a(2);
            add({Element::frame, box(x - rad, y - rad, x + rad, y + rad), 0, 0, 0, 0, i, c.line});
        } else if (c.name == "GotoXY") {
            column = a(0), row = a(1);
        } else if (c.name == "ReadChar") {
            // The cell the answer is typed in.
            add({Element::cell, box((column - 1) * 8, (row - 1) * 14, column * 8 - 1, row * 14 - 1), 0, 0, 0, 0, i, c.line});
        } else if (c.name == "OutText") {
            // A key echoed where the screen moved to (the pendulum's choice); the typed lines of
            // the fields are inside their boxes, which are here as fills.
            add({Element::text, inker.ink(driver, mode, font, size, h, v, cpX, cpY, unquoted(c.args.at(0))), 0, 0, 0, 0, i,
                 c.line});
        }
    }
    return r;
}

// Every screen, and every text of it, in a run of each program.
const std::vector<std::pair<std::string, std::string>>& everyScreen() {
    static const std::vector<std::pair<std::string, std::string>> runs = {
        {"title, credits and index", "{wait 12500}t{wait 100}c{wait 400}5{wait 600}0"},
        {"rotations",
         kPast + "1{wait 600}" + times(3, "-0.5{Enter}1.5{Enter}100{Enter}") + "{yes}{wait 100}" +
             times(3, "0.2{Enter}0.5{Enter}50{Enter}") + "{no}{wait 2000}x{wait 100}{yes}{wait 100}" + times(9, "0{Enter}") +
             "{no}{wait 500}x{wait 100}{no}{wait 10}k{wait 600}0"},
        {"helix",
         kPast +
             "2{wait 600}100{Enter}7{Enter}-7{Enter}{wait 60000}x{wait 100}{yes}{wait 100}20{Enter}1{Enter}7{Enter}"
             "{wait 3000}x{wait 100}{no}{wait 10}k{wait 600}0"},
        {"pendulum",
         [] {
             std::string k = kPast + "3{wait 600}";
             for (int m = 1; m <= 8; ++m)
                 k += std::to_string(m) + "{wait 3000}x{wait 100}" + (m < 8 ? "{yes}{wait 600}" : "{no}{wait 600}0");
             return k;
         }()},
        {"rod", kRodSetUp},
        {"rod, plain",
         kPast + "4{wait 4600}{no}{Enter}" + times(40, "{lower}") + "{Enter}{no}{Enter}" + times(90, "{less}") +
             "{Enter}x100{Enter}1000{Enter}0.1{Enter}{no}{no}{no}{wait 100}k{wait 2000}x{wait 600}0"},
    };
    return runs;
}

TEST(Fitting, EveryTextLeavesTheRoomItsItalianLeaves) {
    Inker inker;
    for (const auto& [name, script] : everyScreen()) {
        const Outcome it = runIn("it", script);
        ASSERT_EQ(it.exitCode, 0) << name << ": " << it.err;
        const Relations base = relations(it.calls, inker);
        ASSERT_GT(base.texts.size(), 0u) << name;
        for (const std::string& lang : languages()) {
            if (lang == pc::kSourceLanguage) continue;
            SCOPED_TRACE(name + " in " + lang);
            const Outcome other = runIn(lang, script);
            ASSERT_EQ(other.exitCode, 0) << other.err;
            // The same program, the same calls: only the texts differ.
            ASSERT_EQ(other.calls.size(), it.calls.size());
            for (std::size_t i = 0; i < it.calls.size(); ++i)
                ASSERT_EQ(other.calls[i].name, it.calls[i].name) << i << ": " << it.calls[i].line;
            const Relations got = relations(other.calls, inker);
            int faults = 0;
            auto say = [&](std::size_t text, const std::string& why) {
                if (++faults <= 20)
                    ADD_FAILURE() << got.texts.at(text).what << "\n  (in Italian " << it.calls[text].line << ")\n  " << why;
            };
            for (const auto& [text, on] : base.onScreen)
                if (on && !got.onScreen.at(text)) say(text, "leaves the screen");
            for (const auto& [pair, met] : base.meets)
                if (!met && got.meets.at(pair)) say(pair.first, "meets " + got.elements.at(pair.second).what);
            for (const auto& [pair, held] : base.holds)
                if (held && !got.holds.at(pair)) say(pair.second, "leaves " + got.elements.at(pair.first).what);
            EXPECT_EQ(faults, 0);
        }
    }
}

}  // namespace
