// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_host.h"
#include "hosts/sdl/sdl_keys.h"

#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <ctime>
#include <set>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using hosts::HostAction;
using hosts::Key;
using hosts::KeyMeaning;
using hosts::Micros;
using hosts::ProgramExit;
using hosts::Rect;
using hosts::SdlHost;
using namespace hosts::sdl;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------------------------------------
// Pure helpers

struct KeyDownCase {
    const char* name;
    SDL_Keycode keycode;
    // SDL's modifier bits, combined with a bitwise or; Num Lock is one of them, so it can
    // accompany an otherwise plain key.
    Uint16 mod;
    KeyMeaning expected;
};

// A key is a pair of character and scan code. Keys that type a character have scan code 0, as
// Enter with {13, 0}; the others have character 0 and are told apart by the scan code, as F1 with
// {0, 59}.
constexpr KeyMeaning deliver(std::uint8_t ch, std::uint8_t scan) { return hosts::delivering(Key{ch, scan}); }
// The default value: neither a key for the program nor an action of the host.
constexpr KeyMeaning kIgnored{};
// The host's own actions carry an empty key, since nothing is delivered to the program.
constexpr KeyMeaning kToggle{HostAction::fullScreen, {}};
constexpr KeyMeaning kScreenshot{HostAction::screenshot, {}};
constexpr KeyMeaning kPause{HostAction::pause, {}};
constexpr KeyMeaning kRecord{HostAction::record, {}};

// Checks mapKeyDown as a pure function, with no window or event queue. Modifiers move the function
// keys to other scan codes: F1 to F10 are 59 to 68, while Shift+F5 is 88, Ctrl+F5 is 98 and
// Alt+F10 is 113. Ctrl with a letter gives the letter's place in the alphabet, from 1 for A to 26
// for Z. Keys that also arrive as SDL text must be ignored here, or they would be typed twice.
TEST(SdlKeyMapping, KeyDownEventsBecomePcKeys) {
    const KeyDownCase cases[] = {
        {"Enter", SDLK_RETURN, KMOD_NONE, deliver(13, 0)},
        {"keypad Enter", SDLK_KP_ENTER, KMOD_NUM, deliver(13, 0)},
        {"Ctrl+Enter is a line feed", SDLK_RETURN, KMOD_LCTRL, deliver(10, 0)},
        {"Alt+Enter", SDLK_RETURN, KMOD_LALT, kToggle},
        {"AltGr+Enter", SDLK_RETURN, KMOD_RALT, kToggle},
        {"Alt+keypad Enter", SDLK_KP_ENTER, KMOD_LALT | KMOD_NUM, kToggle},
        {"Backspace", SDLK_BACKSPACE, KMOD_NONE, deliver(8, 0)},
        {"Esc", SDLK_ESCAPE, KMOD_NONE, deliver(27, 0)},
        {"Tab", SDLK_TAB, KMOD_NONE, deliver(9, 0)},
        {"F1", SDLK_F1, KMOD_NONE, deliver(0, 59)},
        {"F2", SDLK_F2, KMOD_NONE, deliver(0, 60)},
        {"F7", SDLK_F7, KMOD_NONE, deliver(0, 65)},
        {"F9", SDLK_F9, KMOD_NONE, deliver(0, 67)},
        {"F10", SDLK_F10, KMOD_NONE, deliver(0, 68)},
        {"F11 was not on the PC's keyboard", SDLK_F11, KMOD_NONE, kIgnored},
        {"F12 saves the picture", SDLK_F12, KMOD_NONE, kScreenshot},
        {"Print Screen saves the picture", SDLK_PRINTSCREEN, KMOD_NONE, kScreenshot},
        {"Shift+F12 records, and takes no picture", SDLK_F12, KMOD_LSHIFT, kRecord},
        {"right Shift+F12 records", SDLK_F12, KMOD_RSHIFT | KMOD_NUM, kRecord},
        {"Ctrl+F12 saves the table as a workbook", SDLK_F12, KMOD_LCTRL, KeyMeaning{HostAction::workbook, {}}},
        {"Ctrl+Shift+F12 saves the table as CSV", SDLK_F12, KMOD_RCTRL | KMOD_LSHIFT, KeyMeaning{HostAction::csv, {}}},
        {"Alt+F12 silences the speaker", SDLK_F12, KMOD_LALT, KeyMeaning{HostAction::mute, {}}},
        {"the right arrow is the PC's (a step only in a pause)", SDLK_RIGHT, KMOD_NONE,
         KeyMeaning{HostAction::deliver, hosts::kStepKey}},
        {"Shift+Print Screen saves the picture", SDLK_PRINTSCREEN, KMOD_LSHIFT, kScreenshot},
        {"Pause", SDLK_PAUSE, KMOD_NONE, kPause},
        {"Shift+F5", SDLK_F5, KMOD_LSHIFT, deliver(0, 88)},
        {"Ctrl+F5", SDLK_F5, KMOD_LCTRL, deliver(0, 98)},
        {"Alt+F10", SDLK_F10, KMOD_LALT, deliver(0, 113)},
        {"Alt+B", SDLK_b, KMOD_LALT, deliver(0, 48)},
        {"Alt+N", SDLK_n, KMOD_LALT, deliver(0, 49)},
        {"Alt+Q", SDLK_q, KMOD_LALT, deliver(0, 16)},
        {"Alt+M", SDLK_m, KMOD_LALT, deliver(0, 50)},
        {"Alt+1", SDLK_1, KMOD_LALT, deliver(0, 120)},
        {"Alt+0", SDLK_0, KMOD_LALT, deliver(0, 129)},
        {"Ctrl+A", SDLK_a, KMOD_LCTRL, deliver(1, 0)},
        {"Ctrl+Shift+Z is Ctrl+Z", SDLK_z, KMOD_RCTRL | KMOD_LSHIFT, deliver(26, 0)},
        {"Ctrl+Alt+B is AltGr's, typed as text", SDLK_b, KMOD_LCTRL | KMOD_LALT, kIgnored},
        {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, deliver(0, 15)},
        {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, deliver(0, 115)},
        {"Ctrl+PgUp", SDLK_PAGEUP, KMOD_LCTRL, deliver(0, 132)},
        {"Ctrl+Up gave no code", SDLK_UP, KMOD_LCTRL, kIgnored},
        {"Shift+Home types the keypad's 7", SDLK_HOME, KMOD_LSHIFT, deliver('7', 0)},
        {"Ctrl+Backspace", SDLK_BACKSPACE, KMOD_LCTRL, deliver(127, 0)},
        {"Home", SDLK_HOME, KMOD_NONE, deliver(0, 71)},
        {"Up", SDLK_UP, KMOD_NONE, deliver(0, 72)},
        {"PgUp", SDLK_PAGEUP, KMOD_NONE, deliver(0, 73)},
        {"Left", SDLK_LEFT, KMOD_NONE, deliver(0, 75)},
        {"Right", SDLK_RIGHT, KMOD_NONE, deliver(0, 77)},
        {"End", SDLK_END, KMOD_NONE, deliver(0, 79)},
        {"Down", SDLK_DOWN, KMOD_NONE, deliver(0, 80)},
        {"PgDn", SDLK_PAGEDOWN, KMOD_NONE, deliver(0, 81)},
        {"Insert", SDLK_INSERT, KMOD_NONE, deliver(0, 82)},
        {"Delete", SDLK_DELETE, KMOD_NONE, deliver(0, 83)},
        {"keypad 7 without Num Lock", SDLK_KP_7, KMOD_NONE, deliver(0, 71)},
        {"keypad 8 without Num Lock", SDLK_KP_8, KMOD_NONE, deliver(0, 72)},
        {"keypad 3 without Num Lock", SDLK_KP_3, KMOD_NONE, deliver(0, 81)},
        {"keypad 0 without Num Lock", SDLK_KP_0, KMOD_NONE, deliver(0, 82)},
        {"keypad . without Num Lock", SDLK_KP_PERIOD, KMOD_NONE, deliver(0, 83)},
        {"keypad 8 with Num Lock (comes as text)", SDLK_KP_8, KMOD_NUM, kIgnored},
        {"keypad . with Num Lock (comes as text)", SDLK_KP_PERIOD, KMOD_NUM, kIgnored},
        {"keypad 5 without Num Lock", SDLK_KP_5, KMOD_NONE, kIgnored},
        {"keypad + (comes as text)", SDLK_KP_PLUS, KMOD_NONE, kIgnored},
        {"letter (comes as text)", SDLK_a, KMOD_NONE, kIgnored},
        {"shifted letter (comes as text)", SDLK_a, KMOD_LSHIFT, kIgnored},
        {"digit (comes as text)", SDLK_5, KMOD_NONE, kIgnored},
        {"space (comes as text)", SDLK_SPACE, KMOD_NONE, kIgnored},
        {"Alt alone", SDLK_LALT, KMOD_LALT, kIgnored},
        {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, kIgnored},
        {"Caps Lock", SDLK_CAPSLOCK, KMOD_NONE, kIgnored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mapKeyDown(c.keycode, c.mod), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// The host in a window, on SDL's dummy video driver

// clang-format off
constexpr std::array<hosts::Rgb, 16> kEga = {{
    {0, 0, 0},      {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
    {170, 0, 0},    {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
    {85, 85, 85},   {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85},  {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};
// clang-format on

class FakeDisplay final : public hosts::Display {
public:
    int width = 640, height = 480;
    bool graphics = true;
    // One byte per pixel, an index into kEga, stored row by row from the top left.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);
    // Tells the host that the picture has changed. Whoever changes the picture must raise it, as
    // paint does; raising it alone is enough to ask for a new present.
    std::uint64_t version = 1;
    // Mutable because picture() is const. The tests take the number of calls as the number of
    // pictures presented.
    mutable int pictureCalls = 0;
    mutable std::vector<std::pair<Clock::time_point, std::uint64_t>> shown;  // when each picture was taken, and which

    // Lends the pixels rather than copying them, so the pointer is good only until the vector is
    // next reassigned, as in paint. The version is noted with the time, so that a test can tell
    // which picture was taken and when.
    hosts::Picture picture() const override {
        ++pictureCalls;
        shown.emplace_back(Clock::now(), version);
        hosts::Picture p;
        p.width = width;
        p.height = height;
        p.pixels = pixels.data();
        p.palette = kEga;
        p.graphics = graphics;
        return p;
    }
    std::uint64_t pictureVersion() const override { return version; }

    // Sets the size, switches to graphics and fills the picture from a function of x and y. A test
    // that wants the text screen must therefore clear the graphics flag after this call, not
    // before.
    void paint(int w, int h, const std::function<std::uint8_t(int, int)>& colour) {
        width = w;
        height = h;
        graphics = true;
        pixels.assign(static_cast<std::size_t>(w * h), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) pixels[static_cast<std::size_t>(y * w + x)] = colour(x, y);
        ++version;
    }
};

class FakeSink final : public hosts::KeySink {
public:
    // As many keys as the PC's own keyboard buffer holds.
    std::size_t capacity = 15;
    std::vector<Key> keys;
    // A key offered to a full buffer is refused and not kept. Nothing in this class removes keys,
    // so they pile up through a test unless the test clears them.
    bool offerKey(Key key) override {
        if (keys.size() >= capacity) return false;
        keys.push_back(key);
        return true;
    }
    bool bufferEmpty() const override { return keys.empty(); }
};

// Queues typed text as SDL would after a key press. The event starts zeroed and at most its size
// less one byte is copied, so the text stays terminated, and longer text would be cut. A failed
// ASSERT leaves only this helper, not the calling test.
void pushText(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Queues a key press without the text event that a real keyboard would add for a letter; tests
// that need the text push it separately. A nonzero repeat marks the press as coming from a key
// held down.
void pushKeyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    // Taken from SDL's current key table, so that the event is consistent in both its key code and
    // its scan code.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// A timer callback, which SDL runs on a thread of its own while the test sits in a waiting call;
// SDL_PushEvent may be used from there. Returning 0 cancels the timer, so F1 comes a single time.
Uint32 pushF1Later(Uint32, void*) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F1;
    SDL_PushEvent(&e);
    return 0;  // once
}

// User and system time of the whole process, all threads included. Only the difference between two
// readings is of use.
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
        static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double millisSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

class SdlHostWindow : public ::testing::Test {
protected:
    // The drivers are named before openGraphics, because SDL reads these variables when its video
    // and audio parts start. Times are in microseconds, so the last step lets 20 ms pass.
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);  // the tone tests must not sound on a real card
        host.attach(display, sink);
        ASSERT_TRUE(host.openGraphics());
        ASSERT_NE(host.window(), nullptr);
        // The first picture and the window's own first events, out of the way of what is timed.
        const Micros t = host.programNow();
        host.passTime(t, t + 20000);
    }
    // Runs after a failed assertion too. SDL has to be shut down between tests, as runInChild
    // later expects none of its parts to be running.
    void TearDown() override { host.finish(0); }

    Micros now() { return host.programNow(); }

    // The window's pixels as last presented.
    std::vector<std::uint32_t> readBack(int& w, int& h) {
        // The host keeps its renderer to itself, so it is found through the window.
        SDL_Renderer* r = SDL_GetRenderer(host.window());
        EXPECT_NE(r, nullptr);
        // The size comes from the renderer's output and is handed back through w and h, so callers
        // can check it before they index the pixels.
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(w * h));
        // Four bytes per pixel make the row length w * 4, and the format matches what argb()
        // builds, so the values can be compared directly.
        EXPECT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w * 4), 0) << SDL_GetError();
        return out;
    }

    // Resizes the window and lets the host present the new picture.
    void showAt(int w, int h) {
        // The new size is shown only once the host handles its events, which passTime does. 40 ms
        // leave room for more than one refresh at 60 Hz.
        SDL_SetWindowSize(host.window(), w, h);
        const Micros t = now();
        host.passTime(t, t + 40000);
    }

    // Display and sink are declared before the host, so they are destroyed after it: the host goes
    // on using both once attach has been called.
    FakeDisplay display;
    FakeSink sink;
    // The last argument allows a window that nobody can see. Without it openGraphics would refuse
    // the dummy driver, as the last case of SdlHostQuiet shows.
    SdlHost host{"MOTOGRAF test", 1.0, true};
};

// The colour as readBack returns it, fully opaque: index 1, {0, 0, 170}, becomes 0xFF0000AA.
std::uint32_t argb(int index) {
    const auto& c = kEga[static_cast<std::size_t>(index)];
    return 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | c.b;
}

TEST_F(SdlHostWindow, OpensOnceAtTheDefaultSize) {
    EXPECT_TRUE(host.openGraphics());  // every later InitGraph finds it open
    int w = 0, h = 0;
    SDL_GetWindowSize(host.window(), &w, &h);
    // Twice the 640 x 480 picture in both directions.
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 960);
    EXPECT_NE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_RESIZABLE, 0u);
    EXPECT_EQ(SDL_GetWindowTitle(host.window()), std::string("MOTOGRAF test"));
}

// Pushes a mix of events and lets deliverKeys sort them: the keys go to the sink in the order of
// the events, and Alt+Enter switches the window instead.
TEST_F(SdlHostWindow, EventsReachTheKeyboardAsPcKeys) {
    pushText("\xC3\xA0");  // à
    pushKeyDown(SDLK_a);   // its key-down: the text carries it
    pushKeyDown(SDLK_F7);
    pushKeyDown(SDLK_RETURN, KMOD_LALT);   // full screen, not a key
    pushKeyDown(SDLK_LEFT, KMOD_NONE, 1);  // a typematic repeat is a key like any other
    pushKeyDown(SDLK_RETURN);
    host.deliverKeys(0);
    // Six events give four keys. The accented letter arrives as the single PC character 133, the
    // key-down of "a" adds nothing, and Alt+Enter never reaches the sink.
    EXPECT_EQ(sink.keys, (std::vector<Key>{{133, 0}, {0, 65}, {0, 75}, {13, 0}}));
    EXPECT_NE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    // Holding Alt+Enter must not flicker between the two.
    pushKeyDown(SDLK_RETURN, KMOD_LALT, 1);
    host.deliverKeys(0);
    EXPECT_NE(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    pushKeyDown(SDLK_RETURN, KMOD_LALT);
    host.deliverKeys(0);
    // SDL's desktop full screen contains this bit, so finding it clear rules out both kinds of
    // full screen.
    EXPECT_EQ(SDL_GetWindowFlags(host.window()) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(sink.keys.size(), 4u);
}

TEST_F(SdlHostWindow, FullBufferDropsKeys) {
    // Room for two keys: "a" and "b" fit, while "c", "d" and F1 are refused.
    sink.capacity = 2;
    pushText("abcd");
    pushKeyDown(SDLK_F1);
    host.deliverKeys(0);
    EXPECT_EQ(sink.keys, (std::vector<Key>{{'a', 0}, {'b', 0}}));
    // What did not fit is gone, as on the PC: room made later brings nothing back.
    sink.keys.clear();
    host.deliverKeys(0);
    EXPECT_TRUE(sink.keys.empty());
    pushText("e");
    host.deliverKeys(0);
    EXPECT_EQ(sink.keys, (std::vector<Key>{{'e', 0}}));
}

TEST_F(SdlHostWindow, PassTimeKeepsStepWithTheClock) {
    const Micros t0 = now();
    auto start = Clock::now();
    host.passTime(t0, t0 + 50000);
    double took = millisSince(start);
    // One millisecond of slack for the two clock readings; the upper bound leaves room for a late
    // wake-up.
    EXPECT_GE(took, 49.0);  // never early
    EXPECT_LT(took, 75.0);
    EXPECT_GE(now(), t0 + 50000);

    // Successive delays do not accumulate overshoot: ten of 10 ms take 100 ms.
    Micros t = now();
    start = Clock::now();
    // The next step starts where the last one was meant to end, not at now(). A step that woke 1
    // ms late is then followed by one that waits about 1 ms less, so the lateness does not add up.
    for (int i = 0; i < 10; ++i, t += 10000) host.passTime(t, t + 10000);
    took = millisSince(start);
    EXPECT_GE(took, 99.0);
    EXPECT_LT(took, 125.0);

    // A step already in the past (the program computed for a while) costs nothing.
    start = Clock::now();
    // The loop left t near the present, so this step ended about 20 ms ago and there is nothing to
    // wait for.
    host.passTime(t - 30000, t - 20000);
    EXPECT_LT(millisSince(start), 10.0);
}

// Small delays are made up for, but a large one is written off, so that the program does not rush
// through its next steps to catch up.
TEST_F(SdlHostWindow, LongLagIsForgivenNotRacedAway) {
    const Micros t0 = now();
    SDL_Delay(300);  // a long computation: program time 300 ms behind
    auto start = Clock::now();
    host.passTime(t0, t0 + 10000);
    EXPECT_LT(millisSince(start), 10.0);
    // The next step takes its full length instead of being swallowed by the backlog.
    start = Clock::now();
    // By the old reckoning this step ended about 240 ms ago and would return at once. It must take
    // its 50 ms, which shows that the first call dropped the backlog.
    host.passTime(t0 + 10000, t0 + 60000);
    const double took = millisSince(start);
    EXPECT_GE(took, 49.0);
    EXPECT_LT(took, 75.0);
}

TEST_F(SdlHostWindow, WaitForKeyReturnsWhenAKeyArrives) {
    // SDL_AddTimer needs SDL's timer part, so the test starts it itself and does not count on the
    // host having done so.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const Micros t0 = now();
    const auto start = Clock::now();
    ASSERT_NE(SDL_AddTimer(100, &pushF1Later, nullptr), 0);
    const Micros t = host.waitForKey(t0);
    const double waited = millisSince(start);
    // The timer fires after 100 ms, with 10 ms of slack below; the wide bound above allows for a
    // busy machine.
    EXPECT_GE(waited, 90.0);
    EXPECT_LT(waited, 400.0);
    EXPECT_EQ(sink.keys, (std::vector<Key>{{0, 59}}));
    // Program time moved on to the key's arrival, and never backwards.
    EXPECT_GE(t, t0 + 90000);
}

TEST_F(SdlHostWindow, WaitForKeyNeverGoesBackInTime) {
    pushText("x");
    // The program time given is 1000 seconds, far ahead of the clock. With the key already queued
    // the call returns that same time, not the earlier time of the clock.
    EXPECT_EQ(host.waitForKey(1000000000), 1000000000);
    EXPECT_EQ(sink.keys, (std::vector<Key>{{'x', 0}}));
}

// Tries both ways of closing against calls in which the host looks at its events. The same host
// serves all ten combinations, so it must stay usable after ProgramExit has been thrown through
// it.
TEST_F(SdlHostWindow, ClosingTheWindowEndsTheProgramWithCodeZero) {
    struct Case {
        const char* name;
        std::function<void(SdlHost&)> call;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // A close event names its window, so it must carry the id of the host's own.
    close.window.windowID = SDL_GetWindowID(host.window());
    const Case cases[] = {
        {"deliverKeys", [](SdlHost& h) { h.deliverKeys(0); }},
        {"passTime", [](SdlHost& h) { h.passTime(0, 1000); }},
        {"waitForKey", [](SdlHost& h) { h.waitForKey(0); }},
        {"nothingPressed, busy", [](SdlHost& h) { h.nothingPressed(0, false); }},
        {"nothingPressed, idle", [](SdlHost& h) { h.nothingPressed(0, true); }},
    };
    for (const SDL_Event& event : {quit, close}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (event.type == SDL_QUIT ? ", quit" : ", close"));
            // SDL_PushEvent takes a pointer to a non-const event, so a copy is pushed.
            SDL_Event e = event;
            ASSERT_EQ(SDL_PushEvent(&e), 1);
            // Stays empty when nothing is thrown, so a call that simply returns is not mistaken
            // for an exit with code 0.
            std::optional<int> code;
            try {
                c.call(host);
            } catch (const ProgramExit& exit) {
                code = exit.code;
            }
            EXPECT_EQ(code, std::optional<int>(0));
        }
    }
}

TEST_F(SdlHostWindow, IdlePollSleepsUntilAKeyBusyPollDoesNot) {
    // A program that only polls sleeps on the window's events until a key comes, with next to
    // no CPU, and program time has followed the clock when it looks again.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const Micros t0 = now();
    const double cpu0 = cpuSeconds();
    auto start = Clock::now();
    ASSERT_NE(SDL_AddTimer(300, &pushF1Later, nullptr), 0);
    const Micros t = host.nothingPressed(t0, true);
    EXPECT_GE(millisSince(start), 290.0);
    // At most 50 ms of CPU over a wait of 300 ms, which a loop that kept polling would exceed.
    EXPECT_LT(cpuSeconds() - cpu0, 0.05);
    EXPECT_GE(t, t0 + 290000);
    EXPECT_EQ(sink.keys, (std::vector<Key>{{0, 59}}));

    start = Clock::now();
    // A busy program must not be held up: the call returns the very time it was given, and twenty
    // calls together stay under 20 ms.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(host.nothingPressed(t, false), t);
    EXPECT_LT(millisSince(start), 20.0);

    // A key already there ends the idle wait at once.
    pushText("k");
    start = Clock::now();
    host.nothingPressed(t, true);
    EXPECT_LT(millisSince(start), 3.0);
    // F1 is still there from the first wait, since nothing takes keys out of the sink.
    EXPECT_EQ(sink.keys, (std::vector<Key>{{0, 59}, {'k', 0}}));
}

TEST_F(SdlHostWindow, PresentsOnlyChangesAndAtMostOncePerRefresh) {
    Micros t = now();
    host.passTime(t, t + 30000);  // the first picture and the window's own events
    t += 30000;
    // The count once things have settled. Later checks compare with it, because the number of
    // presents while the window opens is not fixed.
    const int settled = display.pictureCalls;
    EXPECT_GE(settled, 1);
    host.passTime(t, t + 50000);
    t += 50000;
    EXPECT_EQ(display.pictureCalls, settled) << "nothing changed, nothing to present";

    // A new version alone must lead to exactly one new present, although the pixels are the same.
    ++display.version;
    host.passTime(t, t + 30000);
    t += 30000;
    EXPECT_EQ(display.pictureCalls, settled + 1);

    // The program changes the picture every millisecond for 100 ms: the window shows at most one
    // a display refresh (a 60 Hz one: some 15 ms apart, at least), and the last one is not lost.
    // Nothing here counts on the machine's pace: a loaded one shows fewer, never closer together.
    const std::size_t before = display.shown.size();
    // Each step changes the picture and lets 1 ms pass, far more often than the window may
    // present.
    for (int i = 0; i < 100; ++i, t += 1000) {
        ++display.version;
        host.passTime(t, t + 1000);
    }
    // Compares versions rather than counts, since several changes may be merged into one present.
    const auto lastShown = [&] { return !display.shown.empty() && display.shown.back().second == display.version; };
    // The last change may still be waiting for its refresh, so time goes on in 5 ms steps until it
    // has been shown. The limit keeps a host that lost it from hanging the test.
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!lastShown() && Clock::now() < deadline) {
        host.passTime(t, t + 5000);
        t += 5000;
    }
    EXPECT_TRUE(lastShown()) << "the last picture was never shown";
    const std::size_t presents = display.shown.size() - before;
    EXPECT_GE(presents, 2u) << "nothing was shown while the picture changed";
    // Starts at the second present of this stretch, so that both ends of each gap belong to it.
    // The limit of 14 ms lies a little below the spacing expected.
    for (std::size_t i = before + 1; i < display.shown.size(); ++i)
        EXPECT_GE(display.shown[i].first - display.shown[i - 1].first, std::chrono::milliseconds(14))
            << "two presents in one refresh";
    const int after = display.pictureCalls;
    host.passTime(t, t + 30000);
    EXPECT_EQ(display.pictureCalls, after) << "nothing changed, nothing to present";
}

// The version stays the same here, so the one extra present can only come from the expose event.
// This is what brings the picture back when the window system has lost the window's contents.
TEST_F(SdlHostWindow, ExposeRepaintsAnUnchangedPicture) {
    Micros t = now();
    host.passTime(t, t + 30000);
    const int settled = display.pictureCalls;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_EXPOSED;
    e.window.windowID = SDL_GetWindowID(host.window());
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    host.passTime(t + 30000, t + 60000);
    EXPECT_EQ(display.pictureCalls, settled + 1);
}

TEST_F(SdlHostWindow, SharpPictureAtTheDefaultSize) {
    // Every pixel differs from its neighbours: any blur or uneven scaling shows.
    display.paint(640, 480, [](int x, int y) { return static_cast<std::uint8_t>((x + 3 * y) % 16); });
    showAt(1280, 960);
    int w = 0, h = 0;
    const auto px = readBack(w, h);
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 960);
    // A picture pixel covers 2 x 2 window pixels. Window pixel (5, 2) shows picture pixel (2, 1),
    // whose colour is 2 + 3 * 1 = 5. ASSERT stops at the first wrong pixel instead of reporting
    // over a million of them.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(px[static_cast<std::size_t>(y * w + x)], argb((x / 2 + 3 * (y / 2)) % 16)) << x << "," << y;
}

TEST_F(SdlHostWindow, EgaPictureIsStretchedTo4by3AndLetterboxed) {
    // 640 x 350: the top half blue, the bottom half yellow, a white column at the far right.
    display.paint(640, 350, [](int x, int y) -> std::uint8_t {
        if (x == 639) return 15;
        return y < 175 ? 1 : 14;
    });
    struct Case {
        int w, h;
        // Where the 4:3 picture should lie in the window. The rest must be black.
        Rect picture;
    };
    // The largest 4:3 rectangle that fits, centred. At 1920 x 1080 the height decides: 1080 * 4 /
    // 3 = 1440 wide, which leaves (1920 - 1440) / 2 = 240 on either side. At 1280 x 1024 the width
    // decides: 960 high, with 32 above and below.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {1280, 1024, {0, 32, 1280, 960}},
        {800, 600, {0, 0, 800, 600}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        showAt(c.w, c.h);
        int w = 0, h = 0;
        const auto px = readBack(w, h);
        ASSERT_EQ(w, c.w);
        ASSERT_EQ(h, c.h);
        const auto at = [&](int x, int y) { return px[static_cast<std::size_t>(y * w + x)]; };
        const Rect& r = c.picture;
        // Black around the picture.
        for (int y = 0; y < h; y += 7) {
            if (r.x > 0) {
                EXPECT_EQ(at(r.x - 1, y), 0xFF000000u) << y;
            }
            if (r.x + r.w < w) {
                EXPECT_EQ(at(r.x + r.w, y), 0xFF000000u) << y;
            }
        }
        for (int x = 0; x < w; x += 7) {
            if (r.y > 0) {
                EXPECT_EQ(at(x, r.y - 1), 0xFF000000u) << x;
            }
            if (r.y + r.h < h) {
                EXPECT_EQ(at(x, r.y + r.h), 0xFF000000u) << x;
            }
        }
        // The halves meet in the middle of the 4:3 rectangle: 350 rows fill its full height.
        const int mid = r.y + r.h / 2;
        const int x = r.x + r.w / 3;
        EXPECT_EQ(at(x, r.y), argb(1));
        // Three rows away from the middle, because the rows right at the border may mix the two
        // colours when 350 rows are stretched.
        EXPECT_EQ(at(x, mid - 3), argb(1));
        EXPECT_EQ(at(x, mid + 3), argb(14));
        EXPECT_EQ(at(x, r.y + r.h - 1), argb(14));
        // The last column reaches the right edge of the picture.
        EXPECT_EQ(at(r.x + r.w - 1, r.y + 10), argb(15));
    }
}

TEST_F(SdlHostWindow, EveryEgaRowWeighsTheSameOnScreen) {
    // 350 rows on 960: 2.74 window rows each. Plain nearest scaling would show some one-pixel
    // lines two rows thick and others three; here each must carry the same light.
    display.paint(640, 350, [](int, int y) -> std::uint8_t { return y % 6 == 0 ? 15 : 0; });
    showAt(1280, 960);
    int w = 0, h = 0;
    const auto px = readBack(w, h);
    const int x = 100;
    const double expected = 960.0 / 350.0;
    for (int line = 6; line < 344; line += 6) {
        // The window rows around this line (lines are 16 window rows apart).
        const int centre = static_cast<int>((line + 0.5) * expected);
        double light = 0;
        // Adds up 15 rows, wide enough for the whole line and too narrow to reach the next one.
        // White and black have equal channels, so the lowest byte serves as the brightness, from 0
        // to 1. A line spread over partly lit rows still sums to about 2.74.
        for (int y = centre - 7; y <= centre + 7; ++y) light += (px[static_cast<std::size_t>(y * w + x)] & 0xFFu) / 255.0;
        EXPECT_NEAR(light, expected, 0.1) << "line " << line;
    }
}

// Goes through the sizes in both directions, with the text screen in between, so anything the host
// keeps for one picture size must be replaced correctly for the next.
TEST_F(SdlHostWindow, PictureSizeChangesAndTheTextScreenShowsBlack) {
    struct Case {
        int height;
        bool graphics;
        std::uint32_t centre;
    };
    // clang-format off
    const Case cases[] = {
        {480, true, argb(4)}, {350, true, argb(4)}, {400, false, 0xFF000000u},
        {480, true, argb(4)}, {400, false, 0xFF000000u}, {350, true, argb(4)},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.height) + (c.graphics ? " graphics" : " text"));
        display.paint(640, c.height, [](int, int) -> std::uint8_t { return 4; });
        // Has to follow paint, which sets the flag to true.
        display.graphics = c.graphics;
        showAt(1280, 960);
        int w = 0, h = 0;
        const auto px = readBack(w, h);
        EXPECT_EQ(px[static_cast<std::size_t>(h / 2 * w + w / 2)], c.centre);
        // The window is exactly 4:3, so even the corner belongs to the picture and not to a black
        // bar.
        EXPECT_EQ(px[0], c.centre);
    }
}

// Has no expectations of its own: it passes if turning a tone on, changing it and stopping it with
// 0 runs through while time passes.
TEST_F(SdlHostWindow, ToneSwitchesWithoutTrouble) {
    // Only the dummy sound driver plays here; what is heard is the square wave tested above.
    const Micros t = now();
    host.setTone(440);
    host.passTime(t, t + 30000);
    host.setTone(880);
    host.passTime(t + 30000, t + 60000);
    host.setTone(0);
    host.passTime(t + 60000, t + 90000);
}

TEST_F(SdlHostWindow, WaitingForAKeyCostsNextToNoCpu) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    const Micros t0 = now();
    const double cpu0 = cpuSeconds();
    const auto start = Clock::now();
    ASSERT_NE(SDL_AddTimer(1000, &pushF1Later, nullptr), 0);
    host.waitForKey(t0);
    const double cpu = cpuSeconds() - cpu0;
    EXPECT_GE(millisSince(start), 990.0);
    EXPECT_LT(cpu, 0.05) << "CPU seconds while waiting one second for a key";
    // Goes into the test report, so the actual figure can be read even when the limit holds.
    RecordProperty("cpu_ms_per_second_waiting", std::to_string(cpu * 1000));
}

// Does without the fixture, whose SetUp would open the window. Here the host must keep time before
// there is one.
TEST(SdlHostBeforeGraphics, TimePassesAndAKeyOpensTheWindow) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    FakeDisplay display;
    display.graphics = false;  // the text screen
    // The pixel buffer was made for 480 rows, so it is large enough for 400 as it stands.
    display.height = 400;
    FakeSink sink;
    SdlHost host("MOTOGRAF test", 1.0, true);
    host.attach(display, sink);

    auto start = Clock::now();
    host.passTime(0, 30000);
    EXPECT_GE(millisSince(start), 29.0);
    EXPECT_EQ(host.window(), nullptr);
    // Without a window no key could end an idle wait, so the call must come back by itself, and
    // not with an earlier time.
    EXPECT_GE(host.nothingPressed(30000, true), 30000);

    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    ASSERT_NE(SDL_AddTimer(100, &pushF1Later, nullptr), 0);
    // Key events need a window, so waiting for a key opens one even though the program is still on
    // its text screen.
    host.waitForKey(30000);
    EXPECT_NE(host.window(), nullptr);
    EXPECT_EQ(sink.keys, (std::vector<Key>{{0, 59}}));
    // The window is already open, and asking for it again must succeed.
    EXPECT_TRUE(host.openGraphics());
    host.finish(0);
}

// ---------------------------------------------------------------------------------------------
// In a child process: where there is no display, nothing may be said about it.

struct ChildResult {
    // Stays -1 when the child did not exit normally, for example when a signal ended it.
    int exitCode = -1;
    std::string err;
};

// Runs `body` in a forked child whose standard error is captured.
ChildResult runInChild(const std::function<int()>& body) {
    // The child starts from a clean slate only if no SDL is alive here.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_EVERYTHING), 0u);
    // The child writes its errors into fds[1] and the parent reads them from fds[0].
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // From here on, whatever the child writes to standard error goes into the pipe, including
        // output from libraries that know nothing of the test.
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        // Ends the child without the exit handlers and the buffered output it inherited, so it
        // neither prints the parent's text a second time nor goes on to run further tests.
        _exit(body());
    }
    // The parent must close its own writing end, or the loop below would never see the end of the
    // stream.
    close(fds[1]);
    ChildResult result;
    char buf[512];
    // Reads to the end before waiting for the child. The other way round, a child that filled the
    // pipe would block while the parent waited for it.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) result.err.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// Exit codes of the child, chosen apart from 0, 1 and the -1 of an abnormal end, so that none of
// those passes for a result.
constexpr int kOpened = 10, kNotOpened = 11, kOpenedAfterAll = 12;

// Runs in the child: opens the window, uses it briefly if that worked, and turns the outcome into
// an exit code. It calls finish before returning, because the child then leaves through _exit.
int openAndRun(bool invisibleAllowed) {
    FakeDisplay display;
    FakeSink sink;
    SdlHost host("MOTOGRAF", 1.0, invisibleAllowed);
    host.attach(display, sink);
    const bool opened = host.openGraphics();
    int code = kNotOpened;
    if (opened) {
        const char* driver = SDL_GetCurrentVideoDriver();
        // The driver's name may be null. Both names stand for SDL drivers that draw without a
        // screen.
        const bool invisible = driver != nullptr && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
        // A machine with a real screen after all (a console with DRM) is not this host's fault.
        code = invisible ? kOpened : kOpenedAfterAll;
        host.passTime(0, 20000);
        host.setTone(0);
    }
    host.finish(opened ? 0 : 1);
    return code;
}

TEST(SdlHostQuiet, NoDisplayFailsWithOnlyItsOwnWord) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int expected;
        // Allowed by default, so only the case that forbids an invisible window has to say so.
        bool invisibleAllowed = true;
    };
    // Removes what leads SDL to a screen: the X11 and Wayland addresses, the folder in which
    // Wayland's socket is looked up, and a driver asked for by name.
    const auto noDisplay = [] {
        for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER", "XDG_RUNTIME_DIR"}) unsetenv(v);
    };
    const Case cases[] = {
        {"no display at all", noDisplay, kNotOpened},
        {"an invisible driver SDL chose without being asked",
         [&] {
             noDisplay();
             // Set as a hint and not as a variable: the driver is the same dummy one, but the
             // user's environment does not ask for it, so the window must not open.
             SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
         },
         kNotOpened},
        {"a broken display address",
         [&] {
             noDisplay();
             setenv("DISPLAY", ":4711", 1);
         },
         kNotOpened},
        {"the invisible driver asked for by name, sound card or not",
         [] {
             setenv("SDL_VIDEODRIVER", "dummy", 1);
             // Earlier tests set this to the dummy driver and the child inherits it. Removing it
             // lets SDL look for a real sound card, and a machine without one must still print
             // nothing.
             unsetenv("SDL_AUDIODRIVER");
         },
         kOpened},
        // The program's own window: where nobody could see it or press a key, it does not open.
        {"the program's window on the invisible driver asked for by name", [] { setenv("SDL_VIDEODRIVER", "dummy", 1); },
         kNotOpened, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The setup runs in the child, so its changes to the environment and to SDL's hints are
        // gone by the next case.
        const ChildResult r = runInChild([&] {
            c.setUp();
            return openAndRun(c.invisibleAllowed);
        });
        // Clearing the variables cannot hide a screen that SDL reaches without them, so such a
        // machine is noted and the case passed over.
        if (r.exitCode == kOpenedAfterAll && c.expected == kNotOpened) {
            std::printf("[   NOTE   ] %s: this machine has a real screen; not checked\n", c.name);
            continue;
        }
        EXPECT_EQ(r.exitCode, c.expected);
        if (c.expected == kNotOpened) {
            // One line of our own, nothing of SDL's or the display libraries'.
            EXPECT_EQ(r.err.rfind("motograf: no display to open the window on", 0), 0u) << r.err;
            EXPECT_TRUE(r.err.ends_with("; --headless runs without one\n")) << r.err;
            // A single line break, together with the checks on the beginning and the end, proves
            // that no other line was printed before, between or after.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        } else {
            // When the window opens, standard error must stay empty, even if no sound could be
            // had.
            EXPECT_EQ(r.err, "");
        }
    }
}

}  // namespace
