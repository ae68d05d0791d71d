// SPDX-License-Identifier: GPL-3.0-or-later
// Menu items 1 and 2 through the real program: key scripts in, traces and shots out.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <sstream>
#include <tuple>

#include "hosts/files/png_io.h"
#include "pc/adapter.h"
#include "pc/bitmap_font.h"
#include "tests/support/run.h"
#include "tests/support/trace.h"

namespace {

using testing_support::Call;

const std::string kMotograf = MOTOGRAF_EXE;
const std::string kCinegraf = CINEGRAF_EXE;
constexpr hosts::Rgb kYellow{255, 255, 85}, kLightCyan{85, 255, 255}, kLightMagenta{255, 85, 255}, kWhite{255, 255, 255};

struct Outcome {
    int exitCode = -1;
    std::vector<Call> calls;
    std::string dir;
    hosts::RgbImage shot(const std::string& name) const {
        auto img = hosts::readPng(dir + "/" + name);
        if (!img) throw std::runtime_error("no shot " + name);
        return *img;
    }
    std::vector<const Call*> named(const std::string& name, std::size_t from = 0, std::size_t to = SIZE_MAX) const {
        std::vector<const Call*> out;
        for (std::size_t i = from; i < std::min(to, calls.size()); ++i)
            if (calls[i].name == name) out.push_back(&calls[i]);
        return out;
    }
    std::size_t index(const std::string& name, std::size_t from = 0) const {
        for (std::size_t i = from; i < calls.size(); ++i)
            if (calls[i].name == name) return i;
        return calls.size();
    }
    std::size_t lastIndex(const std::string& name) const {
        for (std::size_t i = calls.size(); i-- > 0;)
            if (calls[i].name == name) return i;
        return calls.size();
    }
};

// Two keys leave the title page (cutting its ellipse short) and the credits; the index is
// then on view from 340 ms, and the script's own keys start at 400 ms.
const std::string kPastTheTitle = "tc{wait 400}";

// Runs a program past the title with a script in which "@" stands for the run's folder.
Outcome run(const std::string& script, const std::string& program = kMotograf) {
    Outcome r;
    r.dir = testing_support::scratchDir();
    std::string s;
    for (char c : kPastTheTitle + script) {
        if (c == '@') s += r.dir + "/";
        else s.push_back(c);
    }
    const auto res = testing_support::runProgram(program, {"--headless", "--keys", s, "--trace", r.dir + "/trace"});
    r.exitCode = res.exitCode;
    r.calls = testing_support::readTrace(r.dir + "/trace");
    return r;
}

std::string fields(std::initializer_list<const char*> values) {
    std::string s;
    for (const char* v : values) s += std::string(v) + "{Enter}";
    return s;
}

// Every ClearDevice of the animation happens on a page that is not on view.
void expectNoClearOnView(const Outcome& r) {
    const std::size_t first = r.index("PaceFrame"), last = r.lastIndex("PaceFrame");
    ASSERT_LT(first, r.calls.size());
    std::size_t from = first;
    while (from > 0 && r.calls[from].name != "IOResult") --from;  // the last field of the form
    long long active = 0, visual = 0;
    int clears = 0;
    for (std::size_t i = 0; i <= last; ++i) {
        const Call& c = r.calls[i];
        if (c.name == "InitGraph") active = visual = 0;
        if (c.name == "SetActivePage") active = c.arg(0);
        if (c.name == "SetVisualPage") visual = c.arg(0);
        if (i > from && c.name == "ClearDevice") {
            ++clears;
            EXPECT_NE(active, visual) << "call " << i << ": " << c.line;
        }
    }
    EXPECT_GT(clears, 0);
}

// --- coupled rotations ------------------------------------------------------------------------

// The three arm lines of the first frame: after the last circle picture is taken.
std::vector<std::vector<long long>> firstFrameArms(const Outcome& r) {
    std::vector<std::vector<long long>> arms;
    for (const Call* c : r.named("Line", r.lastIndex("GetImage"))) {
        arms.push_back({c->arg(0), c->arg(1), c->arg(2), c->arg(3)});
        if (arms.size() == 3) break;
    }
    return arms;
}

TEST(Rotations, VerticalSemiAxesOfTheArmPaths) {
    // With no turning and phase 1/2 (a quarter turn) each arm hangs straight down by its
    // vertical semi-axis rnd(RAG·78/100).
    struct Case {
        const char* r1;
        const char* r2;
        const char* r3;
        int y1, y2, y3;
    };
    for (const Case c : {Case{"25", "50", "25", 20, 39, 20}, Case{"75", "50", "50", 58, 39, 39},
                         Case{"100", "50", "50", 78, 39, 39}, Case{"24.5", "0", "12.7", 19, 0, 10}}) {
        const Outcome r = run("1{wait 600}" + fields({"0", "0.5", c.r1, "0", "0.5", c.r2, "0", "0.5", c.r3}) + "nx");
        const auto arms = firstFrameArms(r);
        ASSERT_EQ(arms.size(), 3u);
        const long long yo1 = 175 + c.y1, y = yo1 + c.y2, yo2 = y + c.y3;
        EXPECT_EQ(arms[0], (std::vector<long long>{320, 175, 320, yo1})) << c.r1;
        EXPECT_EQ(arms[1], (std::vector<long long>{320, yo1, 320, y})) << c.r2;
        EXPECT_EQ(arms[2], (std::vector<long long>{320, y, 320, yo2})) << c.r3;
    }
}

// Each joint is rounded to its pixel before the next arm is added to it: the arms of the first
// three frames, worked out apart from the program from the arms' formulas (w -0.2, 0.8, 0.8;
// phases 0.75, 0.25 and 1.2 of pi; lengths 99, 47, 11, so vertical semi-axes 77, 37, 9). Added
// to the unrounded joints, the second and third arms would end a pixel away in every one of
// these frames.
TEST(Rotations, TheArmsOfTheFirstFramesJoinAtRoundedPixels) {
    const Outcome r =
        run("1{wait 600}" + fields({"-0.2", "0.75", "99", "0.8", "0.25", "47", "0.8", "1.2", "11"}) + "n{wait 100}x");
    ASSERT_GE(r.named("PaceFrame").size(), 3u);
    using Arm = std::vector<long long>;
    const Arm worked[3][3] = {
        {{320, 175, 250, 229}, {250, 229, 283, 255}, {283, 255, 274, 250}},
        {{320, 175, 265, 239}, {265, 239, 264, 276}, {264, 276, 262, 267}},
        {{320, 175, 283, 246}, {283, 246, 249, 271}, {249, 271, 256, 264}},
    };
    const auto lines = r.named("Line", r.lastIndex("GetImage"));
    ASSERT_GE(lines.size(), 9u);
    for (std::size_t frame = 0; frame < 3; ++frame)
        for (std::size_t arm = 0; arm < 3; ++arm) {
            const Call& c = *lines[3 * frame + arm];
            EXPECT_EQ((Arm{c.arg(0), c.arg(1), c.arg(2), c.arg(3)}), worked[frame][arm])
                << "frame " << frame << ", arm " << arm + 1;
        }
}

TEST(Rotations, PhaseTwoIsPhaseZero) {
    const Outcome zero = run("1{wait 600}" + fields({"0", "0", "60", "0", "0", "30", "0", "0", "20"}) + "nx");
    const Outcome two = run("1{wait 600}" + fields({"0", "2", "60", "0", "2", "30", "0", "2", "20"}) + "nx");
    EXPECT_EQ(firstFrameArms(zero), firstFrameArms(two));
    EXPECT_EQ(firstFrameArms(zero)[2], (std::vector<long long>{410, 175, 430, 175}));
}

TEST(Rotations, OneFrameLeavesNoTrajectoryAndNoTurningLeavesOnePoint) {
    // A key already waiting when the animation starts: one frame, T = 1, no segment.
    const Outcome one =
        run("1{wait 600}" + fields({"0.5", "0", "100", "0.5", "0", "50", "0.5", "0", "50"}) + "nx{wait 100}{shot @q.png}");
    EXPECT_EQ(one.named("PaceFrame").size(), 1u);
    const std::size_t yellow = one.index("SetColor", one.lastIndex("PaceFrame"));
    ASSERT_LT(yellow, one.calls.size());
    EXPECT_EQ(one.calls[yellow].args[0], "14");
    EXPECT_EQ(one.calls[yellow + 1].name, "Bar");  // straight on to the closing question
    // All velocities 0 for a second of frames: every point of the trajectory is the same pixel.
    const Outcome still =
        run("1{wait 600}" + fields({"0", "0", "40", "0", "0", "20", "0", "0", "10"}) + "n{wait 1000}x{wait 100}{shot @q.png}");
    EXPECT_GT(still.named("PaceFrame").size(), 55u);
    const auto img = still.shot("q.png");
    int yellowPixels = 0;
    for (const auto& p : img.pixels) yellowPixels += p == kYellow;
    EXPECT_EQ(yellowPixels, 1);
    EXPECT_EQ(img.at(390, 175), kYellow);  // 320 + 40 + 20 + 10
}

TEST(Rotations, TheLongestArmsStayOnThePage) {
    const Outcome r = run("1{wait 600}" + fields({"0.9", "0.3", "100", "-0.7", "1", "50", "0.3", "1.5", "50"}) +
                          "n{wait 4000}x{wait 100}{shot @traj.png}n{wait 10}k{wait 600}0");
    EXPECT_EQ(r.exitCode, 0);
    for (const Call* c : r.named("Line", r.index("PaceFrame") - 20, r.index("CloseGraph"))) {
        if (c->arg(1) == 280 || c->arg(1) == 282) continue;  // the question box
        EXPECT_GE(std::min(c->arg(0), c->arg(2)), 120) << c->line;
        EXPECT_LE(std::max(c->arg(0), c->arg(2)), 520) << c->line;
        EXPECT_GE(std::min(c->arg(1), c->arg(3)), 19) << c->line;
        EXPECT_LE(std::max(c->arg(1), c->arg(3)), 331) << c->line;
    }
    for (const Call* c : r.named("PutImage")) {
        EXPECT_GE(c->arg(0), 0);
        EXPECT_GE(c->arg(1), 0);
    }
    // The trajectory is drawn in yellow over the last frame, under the question box.
    const auto img = r.shot("traj.png");
    int yellow = 0, cyan = 0;
    for (const auto& p : img.pixels) yellow += p == kYellow, cyan += p == kLightCyan;
    EXPECT_GT(yellow, 500);
    EXPECT_GT(cyan, 300);
    expectNoClearOnView(r);
}

TEST(Rotations, QuestionsTakeOnlyTheirKeysAndTheEndNeedsOneMore) {
    // "x" and "7" are ignored at the correction question, "S" enters all nine fields again,
    // "N" goes on; at the closing question "N" asks for one more key before the index.
    const std::string nine = fields({"0.1", "0", "50", "0.2", "0", "30", "0.3", "0", "20"});
    const Outcome r = run("1{wait 600}" + nine + "x7S" + nine + "N{wait 500}q{wait 10}N");
    EXPECT_EQ(r.exitCode, 3);  // waits for the one more key
    EXPECT_EQ(r.named("ReadReal").size(), 18u);
    EXPECT_EQ(r.named("CloseGraph").size(), 1u);  // the title's only
    const Outcome back = run("1{wait 600}" + nine + "n{wait 500}qn{wait 10}k{wait 10}{shot @index.png}");
    EXPECT_EQ(back.exitCode, 3);
    EXPECT_EQ(back.named("CloseGraph").size(), 2u);  // the title's and the demonstration's
    EXPECT_EQ(back.calls.back().name, "ReadKey");
    EXPECT_EQ(back.shot("index.png").height, 480);  // the index again
    // "s" to the closing question: a new run on a cleared screen, the buffers released first.
    const Outcome again = run("1{wait 600}" + nine + "n{wait 500}qs");
    EXPECT_EQ(again.named("FreeMem").size(), 3u);
    EXPECT_EQ(again.named("GetMem").size(), 3u);
    const std::size_t second = again.index("Rectangle", again.lastIndex("FreeMem"));
    EXPECT_EQ(again.calls[second - 3].name, "ClearDevice");
}

// --- cylindrical helix --------------------------------------------------------------------------

Outcome helix(const char* pitch, const char* turns, const char* ratio, const std::string& after = "") {
    return run(std::string("2{wait 600}") + fields({pitch, turns, ratio}) + after);
}

TEST(Helix, FrameCountsAreOdd) {
    struct Case {
        const char* turns;
        std::size_t frames;
    };
    for (const Case c : {Case{"1", 631}, Case{"2", 1261}, Case{"1.5", 945}, Case{"7", 4417}}) {
        const Outcome r = helix("50", c.turns, "1", "{wait 80000}x");  // a key only after the last frame
        EXPECT_EQ(r.named("PaceFrame").size(), c.frames) << c.turns;
        EXPECT_EQ(r.exitCode, 3) << c.turns;  // then it waits at the question
    }
}

TEST(Helix, TheSecondWheelTurnsAtTheEvenRoundingOfTheRatio) {
    // Frame 50 (0.5 radian): the second wheel's radius points at W·0.5 radian.
    struct Case {
        const char* ratio;
        int w;
    };
    for (const Case c : {Case{"2.5", 2}, Case{"3.5", 4}, Case{"-2.5", -2}, Case{"0", 0}, Case{"7", 7}}) {
        const Outcome r = helix("40", "1", c.ratio);
        const auto frames = r.named("PaceFrame");
        ASSERT_GT(frames.size(), 60u);
        // The fourth line after the rest picture of frame 50 is the second wheel's radius.
        std::size_t at = 0;
        int seen = 0;
        for (std::size_t i = 0; i < r.calls.size(); ++i)
            if (r.calls[i].name == "PaceFrame" && ++seen == 50) at = i;
        const auto lines = r.named("Line", at + 1);
        const Call& radius = *lines[3 + 1];  // three axes, the first wheel's radius, then this one
        const long long dx = radius.arg(2) - radius.arg(0), dy = radius.arg(3) - radius.arg(1);
        EXPECT_EQ(dx, std::lrint(35 * std::cos(c.w * 0.5))) << c.ratio;
        EXPECT_EQ(dy, std::lrint(27 * std::sin(c.w * 0.5))) << c.ratio;
    }
}

TEST(Helix, AKeyEndsTheAnimationAndTheTrajectoryCoversTheFramesDrawn) {
    const Outcome r = helix("60", "7", "3", "{wait 1000}x{wait 10}{shot @look.png}y{wait 10}{shot @q.png}N");
    const std::size_t frames = r.named("PaceFrame").size();
    EXPECT_NEAR(static_cast<double>(frames), 60.0, 2.0);
    // After the equations box, one trajectory segment a frame drawn, in colour 13.
    const std::size_t start = r.index("SetColor", r.index("OutTextXY", r.lastIndex("PaceFrame")) + 8);
    ASSERT_LT(start, r.calls.size());
    EXPECT_EQ(r.calls[start].args[0], "13");
    EXPECT_EQ(r.named("Line", start, r.index("ReadKey", start)).size(), frames);
    const auto look = r.shot("look.png");
    int magenta = 0;
    for (const auto& p : look.pixels) magenta += p == kLightMagenta;
    EXPECT_GT(magenta, 100);
    EXPECT_EQ(look.at(400, 50), kWhite);  // the equations box
    EXPECT_EQ(look.at(633, 100), kWhite);
    EXPECT_EQ(r.exitCode, 3);  // "N" waits for one more key
    expectNoClearOnView(r);
}

TEST(Helix, ASteepPitchLeavesTheTopAndIsClipped) {
    const Outcome r = helix("100", "7", "-7", "{wait 80000}{shot @end.png}xn{wait 10}k{wait 600}0");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.named("PaceFrame").size(), 4417u);
    long long lowest = 0;
    for (const Call* c : r.named("Line")) lowest = std::min({lowest, c->arg(1), c->arg(3)});
    EXPECT_LT(lowest, -400);  // the path goes on far above the screen
}

TEST(Helix, SAgainStartsANewRunWithTheStaticPicture) {
    const Outcome r = helix("30", "1", "2", "{wait 100}xlS{wait 10}" + fields({"40", "1", "1"}) + "{wait 100}ylN{wait 10}z");
    int statics = 0;
    for (const Call* c : r.named("Rectangle")) statics += c->line.ends_with("Rectangle 7 13 275 190");
    EXPECT_EQ(statics, 2);
    EXPECT_EQ(r.named("CloseGraph").size(), 2u);  // the title's and the helix's
}

// --- damped double pendulum ------------------------------------------------------------------

// The segments of the trace: the Line calls after the hint line and before the key is taken.
std::vector<const Call*> traceLines(const Outcome& r, std::size_t from = 0) {
    std::size_t hint = from;
    while (hint < r.calls.size() && r.calls[hint].line.find("premere un tasto per interrompere") == std::string::npos) ++hint;
    return r.named("Line", hint, r.index("ReadKey", hint));
}

TEST(Pendulum, RejectedKeysStayDrawnUnderTheAcceptedDigit) {
    const Outcome r = run("3{wait 600}{shot @title.png}90a3{wait 100}{shot @chosen.png}x");
    const Outcome alone = run("3{wait 600}3{wait 100}{shot @chosen.png}x");
    const auto texts = r.named("OutText");
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0]->args[0], "\"9\"");
    EXPECT_EQ(texts[3]->args[0], "\"3\"");
    const std::size_t pendulum = r.index("InitGraph", r.index("InitGraph", r.index("InitGraph") + 1) + 1);
    const auto moves = r.named("MoveTo", pendulum);
    ASSERT_EQ(moves.size(), 4u);
    for (const Call* m : moves) EXPECT_EQ(m->line.substr(m->line.find(' ') + 1), "MoveTo 520 280");
    // Model 3 is loaded: its curve starts at (480, 109), half a second after the digit.
    const auto lines = traceLines(r);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0]->arg(0), 480);
    EXPECT_EQ(lines[0]->arg(1), 109);
    const auto delays = r.named("Delay", pendulum);
    EXPECT_EQ(delays[0]->line.substr(delays[0]->line.find(' ') + 1), "Delay 500");
    EXPECT_EQ(delays[0]->time + 500, r.named("ClearDevice", pendulum)[1]->time);
    // The echo spot holds more ink than the digit alone would.
    auto ink = [](const hosts::RgbImage& img) {
        int n = 0;
        for (int y = 255; y <= 305; ++y)
            for (int x = 495; x <= 545; ++x) n += img.at(x, y) == kWhite;
        return n;
    };
    EXPECT_GT(ink(r.shot("chosen.png")), ink(alone.shot("chosen.png")) + 20);
    EXPECT_EQ(r.shot("title.png").at(320, 240), (hosts::Rgb{0, 0, 170}));
}

TEST(Pendulum, AKeyWaitingWhenTheTraceStartsEndsItAfterItsFirstSegment) {
    const Outcome r = run("3{wait 600}8x");
    EXPECT_EQ(traceLines(r).size(), 1u);
    const auto first = traceLines(r)[0];
    EXPECT_EQ(first->arg(0), 384);  // model 8 from its start point
    EXPECT_EQ(first->arg(1), 303);
}

TEST(Pendulum, TheTraceIsPacedByItsDelays) {
    const auto t0 = std::chrono::steady_clock::now();
    const Outcome r = run("3{wait 600}1{wait 60000}x");
    const double real = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const auto lines = traceLines(r);
    // From 1.5 s (the digit at 1 s and its half second) to the key at 61 s, 20 ms a step.
    EXPECT_EQ(lines.size(), 2975u);
    EXPECT_EQ(lines.back()->time, 60980);
    EXPECT_LT(real, 10.0);  // a minute of tracing in moments (well under a second unsanitised)
}

TEST(Pendulum, StopThenTheQuestionWithItsEchoes) {
    const Outcome r =
        run("3{wait 590}{shot @t1.png}{wait 10}2{wait 3000}xqS{wait 590}{shot @t2.png}{wait 10}4{wait 1000}xN{wait 600}{shot "
            "@index.png}");
    const std::size_t stop = r.index("OutTextXY", traceLines(r).back() - &r.calls[0]);
    EXPECT_NE(r.calls[stop].line.find("OutTextXY 310 240 \"stop\""), std::string::npos) << r.calls[stop].line;
    EXPECT_NE(r.calls[stop + 2].line.find("Bar 120 430 520 470"), std::string::npos);
    EXPECT_NE(r.calls[stop + 3].line.find("OutTextXY 320 445 \"voui vederne un altro ? s/n\""), std::string::npos);
    EXPECT_NE(r.calls[stop + 5].line.find("OutTextXY 510 445 \"q\""), std::string::npos);
    EXPECT_NE(r.calls[stop + 7].line.find("OutTextXY 510 445 \"S\""), std::string::npos);
    // "S" starts again on a cleared screen: the title as it was the first time.
    EXPECT_TRUE(r.shot("t1.png").pixels == r.shot("t2.png").pixels);
    // "N" closes at once after its half second: the index is back without another key.
    const auto index = r.shot("index.png");
    EXPECT_EQ(index.height, 480);
    EXPECT_EQ(index.at(320, 240), (hosts::Rgb{170, 0, 170}));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_EQ(r.named("CloseGraph").size(), 2u);  // the title's and the pendulum's
}

TEST(Pendulum, ModelFiveIsClippedAtBothSideEdges) {
    const Outcome r = run("3{wait 600}5{wait 20000}x{wait 10}{shot @five.png}n{wait 600}0");
    EXPECT_EQ(r.exitCode, 0);
    long long lo = 1000, hi = -1000;
    for (const Call* c : traceLines(r)) lo = std::min({lo, c->arg(0), c->arg(2)}), hi = std::max({hi, c->arg(0), c->arg(2)});
    EXPECT_LT(lo, 0);
    EXPECT_GT(hi, 639);
    const auto five = r.shot("five.png");
    int left = 0, right = 0;
    for (int y = 0; y < 480; ++y) left += five.at(0, y) == kWhite, right += five.at(639, y) == kWhite;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);
}

// A shot at the very time the program polls the keyboard shows what the program draws at that
// time: the pendulum polls at 2200 ms, then draws the segment of 2200 ms.
TEST(Pendulum, AShotAtTheTimeOfAPollShowsWhatIsDrawnThen) {
    const Outcome r = run("3{wait 1100}1{wait 699}{shot @before.png}{wait 1}{shot @at.png}{wait 1}{shot @after.png}{wait 10}x");
    // (Past the title at 400 ms, the script's 2200 ms are 1800 ms after it.)
    std::size_t segment = r.calls.size();
    for (std::size_t i = 0; i < r.calls.size(); ++i)
        if (r.calls[i].time == 2200 && r.calls[i].name == "Line") segment = i;
    ASSERT_LT(segment, r.calls.size()) << "no segment drawn at 2200 ms";
    ASSERT_GT(segment, 0u);
    EXPECT_EQ(r.calls[segment - 1].name, "KeyPressed");  // the poll comes first
    const auto before = r.shot("before.png"), at = r.shot("at.png"), after = r.shot("after.png");
    EXPECT_EQ(at.pixels, after.pixels);
    EXPECT_NE(at.pixels, before.pixels);
}

// In a pause, {step} lets the pendulum draw its next segment and stand still again: each picture
// is the one an uninterrupted run shows a step later; the key that resumes is not the program's,
// and the curve goes on from where it stood.
TEST(Pendulum, AStepInAPauseDrawsTheNextSegmentOnly) {
    const Outcome paused =
        run("3{wait 600}1{wait 1000}{Pause}{shot @p0.png}{wait 3000}{step}{shot @p1.png}{step}"
            "{wait 5000}{shot @p2.png}{wait 500}x{wait 10}{shot @p3.png}{wait 10}q");
    // Resumed at 2040 ms, where it stood, it reaches the next step 10 ms later.
    const Outcome plain =
        run("3{wait 600}1{wait 1000}{wait 10}{shot @p0.png}{wait 20}{shot @p1.png}{wait 20}{shot @p2.png}"
            "{shot @p3.png}{wait 10}q");
    for (const char* shot : {"p0.png", "p1.png", "p2.png", "p3.png"})
        EXPECT_EQ(paused.shot(shot).pixels, plain.shot(shot).pixels) << shot;
    EXPECT_NE(paused.shot("p0.png").pixels, paused.shot("p1.png").pixels);
    EXPECT_NE(paused.shot("p1.png").pixels, paused.shot("p2.png").pixels);
    // The same segments at the same program times: the pause took out the time it stood.
    const auto a = traceLines(paused), b = traceLines(plain);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i]->line, b[i]->line);
}

// A {step} is for a pause only, and links take neither.
TEST(KeyScripts, AStepOutsideAPauseIsRefused) {
    for (const char* keys : {"tc{step}0", "tc{Pause}x{step}0"}) {
        const auto r = testing_support::runProgram(kMotograf, {"--headless", "--keys", keys});
        EXPECT_EQ(r.exitCode, 2) << keys;
        EXPECT_NE(r.err.find("{step} goes on to the next picture in a pause"), std::string::npos) << r.err;
    }
}

// --- the rod's set-up ---------------------------------------------------------------------------

TEST(RodSetUp, FromTheIndexThroughEveryScreenAndBack) {
    const Outcome r =
        run("4{wait 4590}{shot @opening.png}{wait 10}s{Enter}AA{Enter}AAA{Enter}s{Enter}AAAAAA{Enter}AAAA{Enter}"
            "{wait 100}{shot @final.png}{wait 10}x1.5{Enter}12{Enter}0.02{Enter}Nsn{wait 100}{shot @form.png}"
            "{wait 10}k{wait 8000}x");
    // The wipe and the length question; then every screen in its order.
    const auto opening = r.shot("opening.png");
    EXPECT_EQ(opening.height, 350);
    EXPECT_EQ(opening.at(320, 175), (hosts::Rgb{0, 0, 170}));    // the inner area, blue
    EXPECT_EQ(opening.at(400, 175), (hosts::Rgb{85, 255, 85}));  // the upright rod, light green
    EXPECT_EQ(opening.at(20, 175), (hosts::Rgb{0, 0, 0}));
    const auto form = r.shot("form.png");
    EXPECT_EQ(form.at(200, 200), (hosts::Rgb{0, 170, 170}));  // the cyan box of the form
    EXPECT_EQ(form.at(65, 100), (hosts::Rgb{255, 85, 255}));  // its light magenta edge
    EXPECT_FALSE(r.shot("final.png").pixels == form.pixels);
    std::vector<std::string> shown;
    const std::size_t setUp = r.index("InitGraph", r.index("InitGraph") + 1) + 1;
    for (const Call* c : r.named("OutTextXY", setUp))
        if (c->arg(0) == 360 || c->arg(0) == 270) shown.push_back(c->args[2]);
    const std::vector<std::string> expected = {"\"102\"",   "\"3\"",    "\"5\"", "\"3\"", "\"1.50\"",
                                               "\"12.00\"", "\"0.02\"", "\"N\"", "\"s\"", "\"n\""};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(r.named("InitGraph").size(), 1u + 1u + 2u + 1u + 1u);  // title, index, set-up twice, rod, index
    EXPECT_EQ(r.exitCode, 3);
}

// A yes/no question asks at its own cell, just after its text, for every line: after Enter alone
// the next answer is echoed at (45, 4) again, not at the start of the row below. The picture
// with two empty lines and a typed "s" differs from the picture before them in that cell only.
TEST(RodSetUp, AYesNoQuestionAsksAtItsCellAfterEveryEmptyLine) {
    struct Case {
        const char* question;
        std::string before;  // the keys up to the question, then the time it is on view
    };
    const Case cases[] = {
        {"the length", "4{wait 4590}"},
        {"the inclination", "4{wait 4590}n{Enter}{Enter}{wait 100}"},
    };
    constexpr int kCellX = (45 - 1) * 8, kCellY = (4 - 1) * 14;
    std::vector<std::uint8_t> cell(8 * 14);
    pc::drawCell8x14({cell.data(), 8, 14}, 0, 0, 's', 10, 1);
    const auto& ega = pc::egaPalette();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        const Outcome r = run(c.before + "{shot @asked.png}{Enter}{Enter}s{wait 10}{shot @typed.png}");
        const auto asked = r.shot("asked.png"), typed = r.shot("typed.png");
        ASSERT_EQ(typed.height, 350);
        int changed = 0;
        for (int y = 0; y < 350; ++y)
            for (int x = 0; x < 640; ++x) {
                const bool inCell = x >= kCellX && x < kCellX + 8 && y >= kCellY && y < kCellY + 14;
                if (inCell) {
                    ASSERT_EQ(typed.at(x, y), ega[cell[(y - kCellY) * 8 + (x - kCellX)]]) << x << "," << y;
                } else {
                    changed += !(typed.at(x, y) == asked.at(x, y));
                }
            }
        EXPECT_EQ(changed, 0);  // the rows below the question among them
    }
}

// --- the rod in flight --------------------------------------------------------------------------

// The set-up left alone but for the form: mass, impulse, time step and the three answers.
std::string rodScript(const std::string& form, const std::string& answers, const std::string& after) {
    return "4n{Enter}{Enter}n{Enter}{Enter}x" + form + answers + "{wait 100}k" + after;
}

// The calls of the animation: from the rod screen's opening to the key that ends it.
std::pair<std::size_t, std::size_t> flight(const Outcome& r) {
    std::size_t open = r.calls.size();
    for (std::size_t i = 0; i < r.calls.size(); ++i)
        if (r.calls[i].name == "SetWriteMode") open = i;
    return {open, r.index("ReadKey", open)};
}

TEST(RodFlight, AllFramesKeptOnPageZeroOrOnlyTheNewestSeen) {
    // "S": every rod stays on page 0, the page shown; nothing is drawn twice.
    // (The flight starts at 4.9 s of program time, after the 4 s of the opening wipe; the
    // shots are taken a quarter of a second, fifteen steps, into it.)
    const Outcome all = run(rodScript("2{Enter}20{Enter}0.1{Enter}", "Snn", "{wait 4650}{shot @all.png}{wait 2000}x"));
    auto [from, to] = flight(all);
    ASSERT_LT(to, all.calls.size());
    for (const Call* c : all.named("SetVisualPage", from, to)) EXPECT_EQ(c->arg(0), 0) << c->line;
    const auto steps = all.named("PaceFrame", from, to).size();
    EXPECT_EQ(all.named("Line", from, to).size(), steps);  // one rod a step, never an erase
    EXPECT_GT(steps, 100u);
    // "N": page 1, blank, is shown first; then each step shows the page just drawn and erases,
    // on the other, the rod of the step before: the first erase is off the screen.
    const Outcome newest = run(rodScript("2{Enter}20{Enter}0.1{Enter}", "Nns", "{wait 4650}{shot @newest.png}{wait 2000}x"));
    std::tie(from, to) = flight(newest);
    EXPECT_EQ(newest.calls[from + 2].line.substr(newest.calls[from + 2].line.find(' ') + 1), "SetActivePage 0");
    EXPECT_EQ(newest.calls[from + 3].line.substr(newest.calls[from + 3].line.find(' ') + 1), "SetVisualPage 1");
    const auto lines = newest.named("Line", from, to);
    ASSERT_GT(lines.size(), 4u);
    EXPECT_EQ(lines[1]->line.substr(lines[1]->line.find(' ') + 1), "Line -1 -1 -1 -1");
    EXPECT_EQ(lines[3]->args, lines[0]->args);  // the second erase removes the first rod
    // On view: one rod (cyan) and the trail of dots: green for the centre and light red for the
    // ends, or, where a rod was drawn over a dot and erased, the dot's colour xor light cyan.
    const auto img = newest.shot("newest.png");
    int cyan = 0, trail = 0;
    const hosts::Rgb dots[] = {{0, 170, 0}, {255, 85, 85}, {85, 85, 255}, {170, 170, 170}};
    for (const auto& p : img.pixels) {
        cyan += p == kLightCyan;
        trail += std::count(std::begin(dots), std::end(dots), p) > 0;
    }
    EXPECT_GT(cyan, 3 * 150);  // a rod 200 rows long in 3-pixel lines, less what crosses its trail
    EXPECT_LT(cyan, 3 * 230);
    EXPECT_GT(trail, 3 * 12);  // three dots a step for a quarter of a second
    const auto kept = all.shot("all.png");
    int keptCyan = 0;
    for (const auto& p : kept.pixels) keptCyan += p == kLightCyan;
    EXPECT_GT(keptCyan, 2 * cyan);  // every frame left on the screen
}

TEST(RodFlight, TheMomentumVectorOfAStep) {
    // MASSA 2, an impulse of 20 along +x: at TEMPO 1 the centre is at (60, 105) in the model,
    // the vector runs from (60, 82) to (80, 97) and the centre's dot is at (60, 81).
    const Outcome r = run(rodScript("2{Enter}20{Enter}0.1{Enter}", "sss", "{wait 8000}x"));
    auto [from, to] = flight(r);
    const auto dots = r.named("PutPixel", from, to);
    const auto lines = r.named("Line", from, to);
    ASSERT_GT(lines.size(), 22u);
    EXPECT_EQ(lines[21]->line.substr(lines[21]->line.find(' ') + 1), "Line 60 82 80 97");  // step 11: TEMPO = 1
    EXPECT_EQ(dots[60]->line.substr(dots[60]->line.find(' ') + 1), "PutPixel 60 81 2");    // 6 dots a step
}

TEST(RodFlight, AKeyEndsTheFlightAndTheIndexComesBack) {
    // A key with two codes: the 0 ends the flight, the 65 ("A") is left for the index.
    const Outcome r = run(rodScript("1{Enter}10{Enter}0.05{Enter}", "nnn", "{wait 6000}{F7}{wait 600}{shot @index.png}"));
    EXPECT_EQ(r.exitCode, 3);
    const auto echoes = r.named("OutTextXY", r.lastIndex("InitGraph"));
    ASSERT_FALSE(echoes.empty());
    EXPECT_EQ(echoes.back()->line.substr(echoes.back()->line.find(' ') + 1), "OutTextXY 520 420 \"A\"");
    EXPECT_EQ(r.shot("index.png").height, 480);
}

TEST(RodFlight, TheTwoProgramsDifferAfterTheFirstBounceAndNowhereBefore) {
    // Struck with nothing, the rod falls straight down at x = 50 and lands on row 348.
    const std::string script = rodScript("2{Enter}0{Enter}0.06{Enter}", "nnn", "{wait 30000}x");
    const Outcome m = run(script, kMotograf), c = run(script, kCinegraf);
    EXPECT_EQ(m.exitCode, 3);
    EXPECT_EQ(c.exitCode, 3);
    std::size_t differ = 0;
    while (differ < std::min(m.calls.size(), c.calls.size()) && m.calls[differ].line == c.calls[differ].line) ++differ;
    ASSERT_LT(differ, m.calls.size());
    // Until the landing everything is the same; the rod stands on row 348 straight up.
    std::size_t landing = 0;
    for (std::size_t i = flight(m).first; i < differ; ++i)
        if (m.calls[i].name == "Line" && m.calls[i].arg(1) == 348) {
            landing = i;
            break;
        }
    ASSERT_GT(landing, 0u);
    for (std::size_t i = flight(m).first; i < landing; ++i)
        if (m.calls[i].name == "Line" && m.calls[i].args[0] != "-1") {
            EXPECT_EQ(m.calls[i].arg(0), 50) << m.calls[i].line;
        }
    // The bounce repeats the landing position; the first step after it differs.
    const std::size_t stepsBetween = m.named("PaceFrame", landing, differ).size();
    EXPECT_EQ(stepsBetween, 2u);
    EXPECT_EQ(m.calls[differ].name, "Line");
}

}  // namespace
