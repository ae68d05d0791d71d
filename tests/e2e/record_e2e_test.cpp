// SPDX-License-Identifier: GPL-3.0-or-later
// Recordings of the real programs, read back with giflib and compared with the headless host's
// shots of the same run at the program times of their frames.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "hosts/files/png_io.h"
#include "tests/support/gif_read.h"
#include "tests/support/run.h"

namespace {

using testing_support::runProgram;

const std::string kMotograf = MOTOGRAF_EXE;
// Past the title and the credits into the coupled rotations, whose form is filled in and left.
constexpr const char* kRotationsForm =
    "tc{wait 400}1{wait 1000}0.05{Enter}0{Enter}90{Enter}0.11{Enter}0.5{Enter}45{Enter}-0.17{Enter}1{Enter}30{Enter}n";

// A key script as what happens when: `text` (keys, {Pause}, shots, recordings) at program time `at`.
struct Event {
    long at;  // ms
    std::string text;
};

std::string script(std::vector<Event> events) {
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.at < b.at; });
    std::string s;
    long now = 0;
    for (const auto& e : events) {
        if (e.at > now) s += "{wait " + std::to_string(e.at - now) + "}";
        now = std::max(now, e.at);
        s += e.text;
    }
    return s;
}

// The picture as a frame shows it: 640 x 480, each row the one under its centre.
hosts::RgbImage asFrame(const hosts::RgbImage& shot) {
    hosts::RgbImage f;
    f.width = 640;
    f.height = 480;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) f.pixels.push_back(shot.at(x * shot.width / 640, (2 * y + 1) * shot.height / 960));
    return f;
}

struct Recording {
    const char* what;
    std::vector<Event> events;  // the run, with one {record} and its {endrecord} (or none: to the end)
    long start, end;            // program time recorded, ms
    int exitCode;
    long pauseAt = -1, pauseFor = 0;  // the recorded run stands paused this long (script time)
};

// Every frame is the shot taken 1 ms after it comes on view (its start is a whole number of
// hundredths here, and no picture changes in that millisecond), and the delays add up to the
// program time recorded.
void expectFramesAreShots(const Recording& c) {
    const std::string dir = testing_support::scratchDir();
    std::vector<Event> recorded = c.events;
    for (auto& e : recorded) {
        if (const auto at = e.text.find("{record}"); at != std::string::npos) e.text.replace(at, 8, "{record " + dir + "/r.gif}");
        if (c.pauseAt >= 0 && e.at > c.pauseAt) e.at += c.pauseFor;  // later in script time, as late in program time
    }
    if (c.pauseAt >= 0) recorded.insert(recorded.end(), {{c.pauseAt, "{Pause}"}, {c.pauseAt + c.pauseFor, "x"}});
    const auto r = runProgram(kMotograf, {"--headless", "--keys", script(recorded)});
    ASSERT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.err;
    const auto gif = testing_support::readGif(dir + "/r.gif");
    ASSERT_TRUE(gif) << c.what;
    ASSERT_GT(gif->frames.size(), 1u) << c.what;
    EXPECT_NEAR(gif->totalDelay() * 10, c.end - c.start, 10) << c.what;

    std::vector<Event> shots;
    for (auto e : c.events) {
        for (const std::string mark : {"{record}", "{endrecord}"})
            if (const auto at = e.text.find(mark); at != std::string::npos) e.text.erase(at, mark.size());
        shots.push_back(e);
    }
    long t = c.start;
    for (std::size_t i = 0; i < gif->frames.size(); ++i) {
        shots.push_back({t + 1, "{shot " + dir + "/" + std::to_string(i) + ".png}"});
        t += gif->frames[i].delay * 10;
    }
    const auto s = runProgram(kMotograf, {"--headless", "--keys", script(shots)});
    ASSERT_TRUE(s.exitCode == 0 || s.exitCode == 3) << c.what << ": " << s.err;
    for (std::size_t i = 0; i < gif->frames.size(); ++i) {
        const auto shot = hosts::readPng(dir + "/" + std::to_string(i) + ".png");
        ASSERT_TRUE(shot) << c.what << ", frame " << i;
        EXPECT_TRUE(asFrame(*shot).pixels == gif->frames[i].picture.pixels)
            << c.what << ": frame " << i << " of " << gif->frames.size();
    }
}

TEST(Recordings, EveryFrameIsWhatWasOnViewAtItsProgramTime) {
    const std::string rotations = "0.05{Enter}0{Enter}90{Enter}0.11{Enter}0.5{Enter}45{Enter}-0.17{Enter}1{Enter}30{Enter}";
    const Recording cases[] = {
        {"the title's ellipse, a point each 20 ms", {{0, "{record}"}, {2500, "{endrecord}"}}, 0, 2500, 3},
        {"the index, a key echoed, then the helix's form: a change of mode and of background colour",
         {{0, "tc"}, {300, "{record}"}, {400, "2"}, {1600, "{endrecord}"}, {1700, "5"}},
         300,
         1600,
         3},
        {"the coupled rotations, 60 pictures a second of program time, across a pause",
         {{0, "tc"}, {400, "1"}, {1400, rotations + "n"}, {1600, "{record}"}, {3600, "{endrecord}"}},
         1600,
         3600,
         3,
         2500,
         1500},
        {"cut short by the end of the run (0 at the index)", {{0, "{record}tc"}, {400, "0"}}, 0, 900, 0},
    };
    for (const Recording& c : cases) expectFramesAreShots(c);
}

TEST(Recordings, SeveralInOneScriptAndOneOfTheWholeRun) {
    const std::string dir = testing_support::scratchDir();
    const auto r = runProgram(kMotograf,
                              {"--headless", "--record", dir + "/whole.gif", "--keys",
                               "{wait 100}{record " + dir + "/a.gif}{wait 200}{endrecord}{wait 50}{record " + dir +
                                   "/b.gif}{wait 300}{endrecord}tc{wait 400}{record " + dir + "/c.gif}0"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto whole = testing_support::readGif(dir + "/whole.gif");
    const auto a = testing_support::readGif(dir + "/a.gif"), b = testing_support::readGif(dir + "/b.gif");
    const auto c = testing_support::readGif(dir + "/c.gif");
    ASSERT_TRUE(whole && a && b && c);
    EXPECT_EQ(a->totalDelay(), 20);
    EXPECT_EQ(b->totalDelay(), 30);
    // The keys come at 650 ms, cutting the ellipse short; "0" at 1050 ms finds the index, and
    // the run ends once its echo has stood for 500 ms.
    EXPECT_EQ(whole->totalDelay(), 155);
    EXPECT_EQ(c->totalDelay(), 50);
    for (const auto* g : {&*whole, &*a, &*b, &*c}) EXPECT_TRUE(g->loopsForever);
}

// A disk that fills up in the middle of a recording, made by a limit on the size of files (a
// write past it fails, as on a full disk): the recording stops there, and what it kept is a GIF
// that reads to its end; the shots, smaller than the limit, are all written; the run says why
// and ends with exit code 4.
TEST(Recordings, ADiskThatFillsUpKeepsTheWholeFramesAndLosesNothingElse) {
    const std::string dir = testing_support::scratchDir();
    constexpr long kLimit = 60'000;
    for (const std::string& where : {std::string("--record"), std::string("{record")}) {
        SCOPED_TRACE(where);
        const std::string gif = dir + "/rotations.gif";
        std::vector<std::string> args = {"--headless", "--shot", dir + "/end.png"};
        std::string keys = std::string(kRotationsForm) + "{wait 3000}{shot " + dir + "/moving.png}{wait 3000}x";
        if (where == "--record") args.insert(args.end(), {"--record", gif});
        else keys = "{record " + gif + "}" + keys;
        args.insert(args.end(), {"--keys", keys});
        for (const char* f : {"/end.png", "/moving.png", "/rotations.gif"}) std::filesystem::remove(dir + f);
        testing_support::RunOptions o;
        o.fileSizeLimit = kLimit;
        const auto r = runProgram(kMotograf, args, o);
        EXPECT_EQ(r.exitCode, 4);
        EXPECT_NE(r.err.find("cannot write the recording " + gif + ": File too large"), std::string::npos) << r.err;
        EXPECT_TRUE(std::filesystem::exists(dir + "/end.png"));
        EXPECT_TRUE(std::filesystem::exists(dir + "/moving.png"));
        const auto read = testing_support::readGif(gif);
        ASSERT_TRUE(read) << "the recording kept is not a whole GIF";
        EXPECT_GT(read->frames.size(), 2u);
        EXPECT_LE(std::filesystem::file_size(gif), static_cast<std::uintmax_t>(kLimit));
        // Nothing of it is left under another name.
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
        EXPECT_EQ(files, 3u);
    }
}

}  // namespace

namespace {

// SIGINT, SIGTERM and SIGHUP in the middle of a long recording: the run ends as its end does,
// with 128 + the signal: the GIF reads to its end, the trace is written whole.
TEST(Recordings, ASignalEndsTheRunAsItsEndDoes) {
    const std::string dir = testing_support::scratchDir();
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string gif = dir + "/long.gif", trace = dir + "/trace.txt";
        std::filesystem::remove(gif);
        std::filesystem::remove(trace);
        testing_support::RunOptions o;
        o.signal = signal;
        o.signalAfterMs = 700;
        // An hour of the rotations: far longer than the signal takes to come.
        const auto r = runProgram(
            kMotograf,
            {"--headless", "--trace", trace, "--keys", std::string(kRotationsForm) + "{record " + gif + "}{wait 3600000}x"}, o);
        EXPECT_EQ(r.exitCode, 128 + signal) << r.err;
        EXPECT_GT(testing_support::gifFramesReadWhole(gif), 10u) << "the recording does not read to its end";
        const std::string lines = [&] {
            std::ifstream in(trace);
            std::ostringstream s;
            s << in.rdbuf();
            return s.str();
        }();
        EXPECT_TRUE(!lines.empty() && lines.back() == '\n') << "the trace is cut";
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++files;
        EXPECT_EQ(files, 2u) << "a temporary file was left";
    }
}

}  // namespace

// The README's example records ten seconds of the coupled rotations and goes back to the index
// and ends there, as a script that stands alone should.
TEST(Recordings, TheReadmesTenSecondsOfTheRotations) {
    std::ifstream readme(MOTOGRAF_SOURCE_DIR "/README.md");
    std::string line, keys;
    const std::string start = "build/motograf --headless --keys \"";
    while (std::getline(readme, line))
        if (line.rfind(start, 0) == 0 && line.find("{record rotazioni.gif}") != std::string::npos)
            keys = line.substr(start.size(), line.size() - start.size() - 1);
    ASSERT_FALSE(keys.empty()) << "no example in the README";
    const auto dir = std::filesystem::path(testing::TempDir()) / "readme-rotations";
    std::filesystem::create_directories(dir);
    const std::string gif = (dir / "rotazioni.gif").string();
    keys.replace(keys.find("rotazioni.gif"), 13, gif);
    const auto r = runProgram(kMotograf, {"--headless", "--keys", keys});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto read = testing_support::readGif(gif);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->totalDelay(), 1000);  // hundredths
    std::filesystem::remove_all(dir);
}

// How many colours a picture shows.
std::size_t coloursOf(const hosts::RgbImage& picture) {
    std::set<std::tuple<int, int, int>> seen;
    for (const auto& p : picture.pixels) seen.emplace(p.r, p.g, p.b);
    return seen.size();
}

// The README's recordings (tools/docs_pictures) loop in the page that shows them: none starts on
// the cleared screen before its animation, which would flash at every loop, and the rod's ends
// with the rod and its vector still on view rather than on an empty sky.
TEST(Recordings, TheReadmesRecordingsStartAndEndOnTheDemonstration) {
    for (const char* name : {"rotazioni", "elica", "bipendolo", "asta"}) {
        SCOPED_TRACE(name);
        const auto gif = testing_support::readGif(std::string(MOTOGRAF_SOURCE_DIR "/docs/") + name + ".gif");
        ASSERT_TRUE(gif);
        ASSERT_FALSE(gif->frames.empty());
        EXPECT_GT(coloursOf(gif->frames.front().picture), 1u);
        if (std::string(name) == "asta") {
            EXPECT_EQ(coloursOf(gif->frames.back().picture), coloursOf(gif->frames.front().picture));
        }
    }
}
