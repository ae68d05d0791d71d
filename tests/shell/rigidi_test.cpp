// SPDX-License-Identifier: GPL-3.0-or-later
// The title screen and its ellipse: the points, the time they take, and the two pages on screen.
#include "shell/rigidi.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "tests/support/rig.h"
#include "tests/support/trace.h"

namespace {

using namespace platform;
using Ellissi = shell::Rigidi::Ellissi;
using Punti = Ellissi::Punti;
using testing_support::Call;
using testing_support::Rig;

// --- The points ---------------------------------------------------------------------------------

struct PointCase {
    pc::Extended x, y, alfa, a, b;
    Whole i;
    Punti expected;
    const char* what;
};

TEST(EllipsePoints, WorkedPointsOfTheTitleAndOfPlainTilts) {
    const pc::Extended quarter = 1.5707963267948966_ext;  // as a program would type π/2
    for (const PointCase& c : {
             // The title's ellipse: the ends of the long axis, where both halves meet, and the
             // ends of the short one at I = 0.
             PointCase{360, 330, -1.046666_ext, 16, 8, -16, {352, 316, 352, 316}, "title, I = -16"},
             PointCase{360, 330, -1.046666_ext, 16, 8, 16, {368, 344, 368, 344}, "title, I = 16"},
             PointCase{360, 330, -1.046666_ext, 16, 8, 0, {353, 334, 367, 326}, "title, I = 0"},
             // No tilt: the first axis horizontal, the Y1 half below.
             PointCase{100, 100, 0, 16, 8, 0, {100, 108, 100, 92}, "ALFA 0, I = 0"},
             PointCase{100, 100, 0, 16, 8, -16, {84, 100, 84, 100}, "ALFA 0, I = -16"},
             PointCase{100, 100, 0, 16, 8, 16, {116, 100, 116, 100}, "ALFA 0, I = 16"},
             // A positive tilt turns counter-clockwise on the screen: the end at I = 16 goes up.
             PointCase{100, 100, quarter, 16, 8, 16, {100, 84, 100, 84}, "ALFA pi/2, I = 16"},
             PointCase{100, 100, quarter, 16, 8, 0, {108, 100, 92, 100}, "ALFA pi/2, I = 0"},
             // Halves go to the even neighbour: 100.5 to 100, 108.5 to 108, 92.5 to 92.
             PointCase{100.5_ext, 100.5_ext, 0, 16, 8, 0, {100, 108, 100, 92}, "halves"},
             PointCase{101.5_ext, 101.5_ext, 0, 16, 8, 0, {102, 110, 102, 94}, "halves, odd"},
             // A = 0: the limit of every other A at the only abscissa, the ends of the second axis.
             PointCase{100, 100, 0, 0, 8, 0, {100, 108, 100, 92}, "A = 0"},
         }) {
        Ellissi e(c.x, c.y, c.alfa, c.a, c.b);
        EXPECT_EQ(e.punti(c.i), c.expected) << c.what;
    }
}

TEST(EllipsePoints, EveryPointOfTheTitleEllipseLiesOnItsCurve) {
    // Turned back by ALFA and taken from the centre, every point satisfies (u/16)² + (v/8)² ≈ 1 to
    // within the half pixel of rounding; u grows with I, and the Y1 half has v ≥ 0.
    Ellissi e(360, 330, -1.046666_ext, 16, 8);
    const pc::Extended c = std::cos(-1.046666_ext), s = std::sin(-1.046666_ext);
    for (Whole i = -16; i <= 16; ++i) {
        const Punti p = e.punti(i);
        for (int half = 0; half < 2; ++half) {
            const pc::Extended dx = (half == 0 ? p.XR1 : p.XR2) - 360, dy = (half == 0 ? p.YR1 : p.YR2) - 330;
            const pc::Extended u = dx * c - dy * s, v = dx * s + dy * c;
            EXPECT_NEAR(u, i, 0.75_ext) << i;
            EXPECT_NEAR(std::hypot(u / 16, v / 8), 1.0_ext, 0.1_ext) << i;
            if (i > -15 && i < 15) {
                EXPECT_EQ(v > 0, half == 0) << i;
            }
        }
    }
}

// --- The ellipse alone ------------------------------------------------------------------------

std::vector<Call> callsNamed(const Rig& rig, const std::string& name) {
    std::vector<Call> out;
    for (auto& c : testing_support::parseTrace(rig.trace.str()))
        if (c.name == name) out.push_back(c);
    return out;
}

struct EllipseCase {
    pc::Extended a;
    const char* script;
    long long ms;        // program time the ellipse takes
    std::size_t pixels;  // PutPixel calls
    Whole first, last;   // abscissae of the first and last point of the outline sweep
    const char* what;
};

TEST(Ellipse, TimeAndPointsOfTheSweeps) {
    for (const EllipseCase& c : {
             // 17 forward sweeps of 33 points at 20 ms; the outline and the backward sweeps take no time.
             EllipseCase{16, "", 17 * 33 * 20, 33 * 2 + 17 * 33 * 2, -16, 16, "untouched"},
             EllipseCase{16.7_ext, "", 17 * 33 * 20, 33 * 2 + 17 * 33 * 2, -16, 16, "A = 16.7 still sweeps -16..16"},
             EllipseCase{0.5_ext, "", 17 * 20, 2 + 17 * 2, 0, 0, "A = 0.5: the single point 0"},
             EllipseCase{0, "", 17 * 20, 2 + 17 * 2, 0, 0, "A = 0: the single point 0"},
             EllipseCase{-1.5_ext, "", 0, 0, 0, 0, "A = -1.5: every sweep empty"},
             // A key during the outline: one point of it, then each tracing sets only the two ends.
             EllipseCase{16, "x", 17 * 20, 2 + 17 * 2, -16, -16, "key at once"},
             // A key in the 17th point of the second forward sweep: 660 + 340 ms, then 20 ms for
             // each of the 15 colours still to come.
             EllipseCase{16, "{wait 1000}x", 1300, 66 + 66 + 17 + 1 + 15 * 2, -16, 16, "key at 1000 ms"},
         }) {
        Rig rig(c.script);
        testing_support::openGraphics(9, 2);
        Ellissi e(100, 100, 0.3_ext, c.a, 8);
        e.run();
        EXPECT_EQ(rig.machine.now(), c.ms * 1000) << c.what;
        const auto pixels = callsNamed(rig, "PutPixel");
        ASSERT_EQ(pixels.size(), c.pixels) << c.what;
        EXPECT_EQ(callsNamed(rig, "Delay").size(), static_cast<std::size_t>(c.ms / 20)) << c.what;
        if (pixels.empty()) continue;
        const Punti first = e.punti(c.first), last = e.punti(c.last);
        const std::size_t outline = c.first == c.last ? 2 : 66;
        EXPECT_EQ(pixels[0].arg(0), first.XR1) << c.what;
        EXPECT_EQ(pixels[0].arg(1), first.YR1) << c.what;
        EXPECT_EQ(pixels[outline - 1].arg(0), last.XR2) << c.what;
        EXPECT_EQ(pixels[outline - 1].arg(1), last.YR2) << c.what;
        EXPECT_EQ(pixels[outline - 1].arg(2), 8) << c.what;
        if (*c.script) {
            // The key that cut the ellipse short is still there for the title page.
            EXPECT_TRUE(KeyPressed()) << c.what;
            EXPECT_EQ(ReadKey(), 'x') << c.what;
        }
    }
}

TEST(Ellipse, ForwardOnTheY1HalfSlowlyAndBackOnTheY2HalfAtOnce) {
    Rig rig;
    testing_support::openGraphics(9, 2);
    Ellissi e(360, 330, -1.046666_ext, 16, 8);
    e.run();
    const auto calls = testing_support::parseTrace(rig.trace.str());
    std::size_t k = 0;
    auto next = [&](const char* name) -> const Call& {
        while (k < calls.size() && calls[k].name == "KeyPressed") ++k;
        EXPECT_LT(k, calls.size());
        EXPECT_EQ(calls[k].name, name) << calls[k].line;
        return calls[k++];
    };
    auto expectPixel = [](const Call& c, Long x, Long y, int colour, long long ms) {
        EXPECT_EQ(c.arg(0), x) << c.line;
        EXPECT_EQ(c.arg(1), y) << c.line;
        EXPECT_EQ(c.arg(2), colour) << c.line;
        EXPECT_EQ(c.time, ms) << c.line;
    };
    while (k < calls.size() && calls[k].name != "PutPixel") ++k;  // past the opening
    for (Whole i = -16; i <= 16; ++i) {
        const Punti p = e.punti(i);
        expectPixel(next("PutPixel"), p.XR1, p.YR1, 8, 0);
        expectPixel(next("PutPixel"), p.XR2, p.YR2, 8, 0);
    }
    long long ms = 0;
    for (int j = 11; j <= 27; ++j) {  // handed over as they come, 16 to 27 included
        for (Whole i = -16; i <= 16; ++i) {
            const Punti p = e.punti(i);
            expectPixel(next("PutPixel"), p.XR1, p.YR1, j, ms);
            EXPECT_EQ(next("Delay").arg(0), 20);
            ms += 20;
        }
        for (Whole i = 16; i >= -16; --i) {
            const Punti p = e.punti(i);
            expectPixel(next("PutPixel"), p.XR2, p.YR2, j, ms);
        }
    }
    EXPECT_EQ(k, calls.size() - 1);  // the last poll of the last backward sweep
    EXPECT_EQ(ms, 11220);

    // The last tracing, 27, keeps its low four bits: the whole outline is light cyan, the inside empty.
    for (Whole i = -16; i <= 16; ++i) {
        const Punti p = e.punti(i);
        EXPECT_EQ(rig.px(p.XR1, p.YR1), 11) << i;
        EXPECT_EQ(rig.px(p.XR2, p.YR2), 11) << i;
    }
    EXPECT_EQ(rig.px(360, 330), 0);
    EXPECT_EQ(rig.count(340, 300, 380, 360, 11), rig.count(0, 0, 639, 479, 11));
}

TEST(Ellipse, AKeyEndsOnlyTheSweepInProgress) {
    Rig rig("{wait 1000}x");
    testing_support::openGraphics(9, 2);
    Ellissi e(360, 330, -1.046666_ext, 16, 8);
    e.run();
    auto pixels = callsNamed(rig, "PutPixel");
    ASSERT_EQ(pixels.size(), 180u);
    // The second forward sweep reached I = 0 when the key came at 1000 ms.
    const Call& cut = pixels[66 + 66 + 16];
    EXPECT_EQ(cut.arg(0), 353);
    EXPECT_EQ(cut.arg(1), 334);
    EXPECT_EQ(cut.arg(2), 12);
    EXPECT_EQ(cut.time, 980);
    // Then every sweep sets only its first point: the backward ones (368, 344), the forward ones
    // (352, 316) with their 20 ms.
    std::vector<std::array<long long, 4>> rest, expected = {{368, 344, 12, 1000}};
    for (int j = 13; j <= 27; ++j) {
        expected.push_back({352, 316, j, 1000 + 20 * (j - 13)});
        expected.push_back({368, 344, j, 1000 + 20 * (j - 12)});
    }
    for (std::size_t n = 66 + 66 + 17; n < pixels.size(); ++n)
        rest.push_back({pixels[n].arg(0), pixels[n].arg(1), pixels[n].arg(2), pixels[n].time});
    EXPECT_EQ(rest, expected);
    EXPECT_EQ(rig.px(352, 316), 11);
    EXPECT_EQ(rig.px(368, 344), 11);
    EXPECT_EQ(rig.px(353, 334), 12);  // the last point of the cut sweep
    EXPECT_EQ(rig.px(367, 326), 11);  // the Y2 half of the first tracing, complete
}

// --- The screen -------------------------------------------------------------------------------

// The headless host, keeping a copy of the picture each time the program settles down to wait for
// a key; it can also be a PC without a display.
class Watching final : public hosts::Host {
public:
    struct Still {
        hosts::Micros time = 0;
        int width = 0, height = 0;
        std::vector<std::uint8_t> pixels;
        std::array<hosts::Rgb, 16> palette{};
        int at(int x, int y) const {
            return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
        }
        // Bounding box of a colour in a rectangle.
        Rig::Box ink(int colour, int x1 = 0, int y1 = 0, int x2 = 639, int y2 = 479) const {
            Rig::Box b;
            for (int y = y1; y <= y2; ++y)
                for (int x = x1; x <= x2; ++x)
                    if (at(x, y) == colour) {
                        b.x1 = std::min(b.x1, x), b.y1 = std::min(b.y1, y);
                        b.x2 = std::max(b.x2, x), b.y2 = std::max(b.y2, y);
                    }
            return b;
        }
    };

    Watching(const std::string& script, bool display) : inner_(testing_support::scriptOptions(script)), display_(display) {}

    void attach(const hosts::Display& display, hosts::KeySink& keys) override {
        shown_ = &display;
        inner_.attach(display, keys);
    }
    bool openGraphics() override { return display_; }
    void setTone(int hz) override { inner_.setTone(hz); }
    void deliverKeys(hosts::Micros now) override { inner_.deliverKeys(now); }
    void passTime(hosts::Micros from, hosts::Micros to) override { inner_.passTime(from, to); }
    hosts::Micros waitForKey(hosts::Micros now) override {
        keep(now);
        return inner_.waitForKey(now);
    }
    hosts::Micros nothingPressed(hosts::Micros now, bool idle) override {
        if (idle) keep(now);
        return inner_.nothingPressed(now, idle);
    }
    void finish(int code) override { inner_.finish(code); }

    std::vector<Still> stills;

private:
    void keep(hosts::Micros now) {
        const hosts::Picture p = shown_->picture();
        Still s;
        s.time = now;
        s.width = p.width;
        s.height = p.height;
        s.pixels.assign(p.pixels, p.pixels + static_cast<std::ptrdiff_t>(p.width) * p.height);
        s.palette = p.palette;
        stills.push_back(std::move(s));
    }

    hosts::HeadlessHost inner_;
    bool display_;
    const hosts::Display* shown_ = nullptr;
};

struct Screen {
    explicit Screen(const std::string& script, bool display = true, pc::MachineOptions options = {})
        : host(script, display), machine(host, options) {
        machine.setTrace(&trace);
    }
    // Runs the title screen; the exit code when the run is ended, -1 when it returns.
    int run() {
        try {
            shell::Rigidi().run();
        } catch (const hosts::ProgramExit& e) {
            return e.code;
        }
        return -1;
    }
    std::vector<Call> calls() const { return testing_support::parseTrace(trace.str()); }
    std::vector<long long> timesOf(const std::string& name) const {
        std::vector<long long> t;
        for (const auto& c : calls())
            if (c.name == name) t.push_back(c.time);
        return t;
    }

    Watching host;
    pc::Machine machine;
    std::ostringstream trace;
};

constexpr hosts::Rgb kBlue{0, 0, 170};

TEST(TitleScreen, EachPageWaitsForItsKey) {
    struct Case {
        const char* script;
        int exit;
        std::vector<long long> waits;     // when the program settled down to wait, in ms
        std::vector<long long> readKeys;  // when it read a key, in ms
        const char* what;
    };
    for (const Case& c : {
             // The ellipse ends at 11220 ms; then each page waits for its key.
             Case{"{wait 20000}x{wait 1000}y", -1, {11220, 20000}, {20000, 21000}, "untouched"},
             // The key that cuts the tracing short leaves the title; the credits wait for another.
             Case{"{wait 1000}x{wait 5000}y", -1, {1300}, {1300, 6000}, "key during the tracing"},
             Case{"{wait 1000}x", 3, {1300}, {1300}, "no second key"},
             // 0 and then 65: the second code leaves the credits at once.
             Case{"{wait 1000}{F7}", -1, {}, {1300, 1300}, "a key of two codes"},
         }) {
        Screen s(c.script);
        EXPECT_EQ(s.run(), c.exit) << c.what;
        std::vector<long long> waits;
        for (const auto& st : s.host.stills) waits.push_back(st.time / 1000);
        EXPECT_EQ(waits, c.waits) << c.what;
        EXPECT_EQ(s.timesOf("ReadKey"), c.readKeys) << c.what;
        if (c.exit == -1) {
            EXPECT_EQ(s.timesOf("CloseGraph"), std::vector<long long>{c.readKeys.back()}) << c.what;
            EXPECT_FALSE(KeyPressed()) << c.what;  // every code was taken
        }
    }
}

TEST(TitleScreen, WithoutGraphicsTheProgramEndsWithCodeOneBeforeDrawing) {
    Screen s("x{wait 100}y", false);
    EXPECT_EQ(s.run(), 1);
    std::vector<std::string> lines;
    for (const auto& c : s.calls()) lines.push_back(c.line);
    // The detected pair, then the message of the result against that of success.
    const std::vector<std::string> expected = {"0 DetectGraph",      "0 InitGraph 9 2 \"\"", "0 GraphResult",
                                               "0 GraphErrorMsg -2", "0 GraphErrorMsg 0",    "0 Halt 1"};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(s.host.stills.empty());
}

struct Pages : ::testing::Test {
    static void SetUpTestSuite() {
        screen = std::make_unique<Screen>("{wait 20000}x{wait 1000}y");
        ASSERT_EQ(screen->run(), -1);
        ASSERT_EQ(screen->host.stills.size(), 2u);
    }
    static void TearDownTestSuite() { screen.reset(); }
    void SetUp() override { ASSERT_TRUE(screen && screen->host.stills.size() == 2u); }
    static const Watching::Still& title() { return screen->host.stills[0]; }
    static const Watching::Still& credits() { return screen->host.stills[1]; }
    static std::unique_ptr<Screen> screen;
};
std::unique_ptr<Screen> Pages::screen;

TEST_F(Pages, TitleFrameOfFourPatternedBars) {
    const auto& t = title();
    ASSERT_EQ(t.width, 640);
    ASSERT_EQ(t.height, 480);
    EXPECT_EQ(t.palette[0], kBlue);
    // The outer outline is one yellow rectangle 40..580 × 32..448.
    for (int x = 40; x <= 580; ++x) {
        EXPECT_EQ(t.at(x, 32), 14) << x;
        EXPECT_EQ(t.at(x, 448), 14) << x;
    }
    for (int y = 32; y <= 448; ++y) {
        EXPECT_EQ(t.at(40, y), 14) << y;
        EXPECT_EQ(t.at(580, y), 14) << y;
        EXPECT_EQ(t.at(583, y - 2), 14) << y;  // the depth, 3 back and 2 up
    }
    // Inside the bars the slanted pattern rises to the right: three pixels of every eight (the
    // tall letters of the hint below reach into the bottom bar, so its middle is left out).
    struct Inside {
        int x1, y1, x2, y2;
    };
    for (const Inside r : {Inside{41, 33, 579, 34}, Inside{41, 38, 49, 447}, Inside{571, 38, 579, 440}, Inside{55, 445, 150, 447},
                           Inside{470, 445, 568, 447}})
        for (int y = r.y1; y <= r.y2; ++y)
            for (int x = r.x1; x <= r.x2; ++x) ASSERT_EQ(t.at(x, y), ((x + y) & 7) < 3 ? 14 : 0) << x << "," << y;
    // Nothing of the frame beyond it.
    for (int y = 0; y < 480; ++y) {
        EXPECT_EQ(t.at(39, y), 0) << y;
        EXPECT_EQ(t.at(584, y), 0) << y;
    }
    for (int x = 0; x < 640; ++x) EXPECT_EQ(t.at(x, 29), 0) << x;
}

TEST_F(Pages, TitleTextsSitInsideTheFrame) {
    const auto& t = title();
    struct Place {
        int colour, y1, y2, centreX, centreY;
        const char* what;
    };
    for (const Place p :
         {Place{11, 60, 140, 310, 100, "C O M P O S I Z I O N E  DI"}, Place{11, 180, 290, 310, 240, "MOTI RIGIDI"},
          Place{14, 449, 479, 310, 455, "premere un tasto per proseguire "}}) {
        const auto box = t.ink(p.colour, 0, p.y1, 639, p.y2);
        ASSERT_FALSE(box.empty()) << p.what;
        EXPECT_GT(box.x1, 50) << p.what;
        EXPECT_LT(box.x2, 570) << p.what;
        EXPECT_NEAR((box.x1 + box.x2) / 2.0, p.centreX, 6) << p.what;  // the trailing blank counts
        EXPECT_NEAR((box.y1 + box.y2) / 2.0, p.centreY, 5) << p.what;
    }
    // Nothing of the texts touches the bars (in yellow) from inside: the frame's inner edges hold.
    for (int y = 38; y <= 443; ++y) {
        EXPECT_EQ(t.at(50, y), 14) << y;
        EXPECT_EQ(t.at(570, y), 14) << y;
    }
}

TEST_F(Pages, TitleAxesLettersAndEllipse) {
    const auto& t = title();
    struct P {
        int x, y;
    };
    // Ends and inner points of the fixed axes from (280, 380) and of the moving ones from (340, 320).
    for (const P p : {P{280, 300}, P{280, 340}, P{280, 380}, P{265, 405}, P{250, 430}, P{320, 380}, P{360, 380}, P{340, 320},
                      P{355, 325}, P{370, 330}, P{335, 335}, P{330, 350}, P{350, 310}, P{360, 300}})
        EXPECT_EQ(t.at(p.x, p.y), 11) << p.x << "," << p.y;
    // The axes end where they should.
    for (const P p : {P{280, 299}, P{249, 432}, P{361, 380}, P{371, 330}, P{330, 352}, P{361, 299}})
        EXPECT_EQ(t.at(p.x, p.y), 0) << p.x << "," << p.y;
    // Ω beside the fixed origin, above and left of it, clear of the axes.
    const auto omega = t.ink(11, 240, 340, 279, 379);
    ASSERT_FALSE(omega.empty());
    EXPECT_NEAR((omega.x1 + omega.x2) / 2.0, 270, 2);
    EXPECT_NEAR((omega.y1 + omega.y2) / 2.0, 370, 3);
    EXPECT_GE(omega.x1, 258);
    // O beside the moving origin, above and left of it.
    const auto o = t.ink(11, 315, 295, 338, 318);
    ASSERT_FALSE(o.empty());
    EXPECT_NEAR((o.x1 + o.x2) / 2.0, 330, 2);
    EXPECT_GE(o.y1, 303);
    // The ellipse at the moving axes, in the last tracing's light cyan.
    Ellissi e(360, 330, -1.046666_ext, 16, 8);
    for (Whole i = -16; i <= 16; ++i) {
        const Punti p = e.punti(i);
        EXPECT_EQ(t.at(p.XR1, p.YR1), 11) << i;
        EXPECT_EQ(t.at(p.XR2, p.YR2), 11) << i;
    }
    EXPECT_EQ(t.at(360, 330), 0);
    // Only the background, yellow and light cyan on the page.
    std::set<int> colours(t.pixels.begin(), t.pixels.end());
    EXPECT_EQ(colours, (std::set<int>{0, 11, 14}));
}

TEST_F(Pages, CreditsDoubleBorderUnderlineAndNames) {
    const auto& c = credits();
    EXPECT_EQ(c.palette[0], kBlue);
    for (const int d : {4, 7}) {
        for (int x = d; x <= 640 - d; ++x) {
            EXPECT_EQ(c.at(x, d), 15) << x;
            EXPECT_EQ(c.at(x, 480 - d), 15) << x;
        }
        for (int y = d; y <= 480 - d; ++y) {
            EXPECT_EQ(c.at(d, y), 15) << y;
            EXPECT_EQ(c.at(640 - d, y), 15) << y;
        }
    }
    for (const int d : {3, 5, 6, 8}) {
        EXPECT_EQ(c.at(d, 240), 0) << d;
        EXPECT_EQ(c.at(640 - d, 240), 0) << d;
        EXPECT_EQ(c.at(320, d), 0) << d;
        EXPECT_EQ(c.at(320, 480 - d), 0) << d;
    }
    // Colour 26 shows as light green (10): the underline from (85, 145) to (505, 145).
    for (int x = 85; x <= 505; ++x) EXPECT_EQ(c.at(x, 145), 10) << x;
    EXPECT_EQ(c.at(84, 145), 0);
    EXPECT_EQ(c.at(506, 145), 0);
    EXPECT_EQ(c.at(300, 144), 0);
    EXPECT_EQ(c.at(300, 146), 0);

    struct Place {
        int colour, y1, y2, x1, centreY;
        const char* what;
    };
    const auto heading = c.ink(10, 8, 80, 632, 144);
    ASSERT_FALSE(heading.empty());
    EXPECT_GT(heading.x1, 85);  // over the underline
    EXPECT_LT(heading.x2, 505);
    EXPECT_NEAR((heading.y1 + heading.y2) / 2.0, 120, 5);
    for (const Place p : {Place{10, 180, 260, 150, 220, "first name"}, Place{10, 270, 350, 150, 310, "second name"},
                          Place{11, 430, 472, 130, 455, "hint"}}) {
        const auto box = c.ink(p.colour, 8, p.y1, 632, p.y2);
        ASSERT_FALSE(box.empty()) << p.what;
        EXPECT_GE(box.x1, p.x1) << p.what;  // left-justified at its point
        EXPECT_LE(box.x1, p.x1 + 5) << p.what;
        EXPECT_LT(box.x2, 632) << p.what;
        EXPECT_NEAR((box.y1 + box.y2) / 2.0, p.centreY, 5) << p.what;
    }
    std::set<int> colours(c.pixels.begin(), c.pixels.end());
    EXPECT_EQ(colours, (std::set<int>{0, 10, 11, 15}));
}

TEST(TitleScreen, WithoutTheStrokedFontTheTextsComeOutSmallAndNothingStops) {
    Screen s("{wait 20000}x{wait 1000}y", true, pc::MachineOptions{.strokedFont = false});
    EXPECT_EQ(s.run(), -1);
    ASSERT_EQ(s.host.stills.size(), 2u);
    const auto moti = s.host.stills[0].ink(11, 0, 180, 639, 290);
    ASSERT_FALSE(moti.empty());
    EXPECT_LE(moti.y2 - moti.y1, 8);
    EXPECT_LE(moti.x2 - moti.x1, 11 * 8);
}

}  // namespace
