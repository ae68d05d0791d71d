// SPDX-License-Identifier: GPL-3.0-or-later
// The loop every live host shares, on a toolkit made up for the test: a clock that moves only
// when the host waits, and events that come at given times.
#include "hosts/core/live_host.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using hosts::HostAction;
using hosts::Key;
using hosts::KeyMeaning;
using hosts::KeyOutcome;
using hosts::Micros;
using Clock = hosts::LiveHost::Clock;
using namespace std::chrono_literals;

class NoFiles final : public hosts::SavedFiles {
public:
    int pictures = 0;
    bool taken(const std::string&) const override { return false; }
    bool savePicture(const std::string&, const hosts::Picture&, std::string&) override {
        ++pictures;
        return true;
    }
    std::vector<std::string> tables, types;
    std::vector<std::vector<std::uint8_t>> contents;
    bool saveFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const char* type, std::string&) override {
        tables.push_back(name);
        types.push_back(type);
        contents.push_back(bytes);
        return true;
    }
    std::unique_ptr<hosts::FrameSink> openRecording(const std::string&, int, std::string& why) override {
        why = "no recordings here";
        return nullptr;
    }
};

class Blank final : public hosts::Display {
public:
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);
    std::uint64_t version = 1;
    hosts::Picture picture() const override { return {640, 480, pixels.data(), {}, true}; }
    std::uint64_t pictureVersion() const override { return version; }
};

class Buffer final : public hosts::KeySink {
public:
    std::vector<Key> keys;
    bool offerKey(Key k) override {
        keys.push_back(k);
        return true;
    }
    bool bufferEmpty() const override { return keys.empty(); }
};

// Events at real times, in order: each is a key's meaning, handed to the host when the clock
// reaches it.
struct Event {
    Clock::duration at;
    KeyMeaning meaning;
};

class TestHost final : public hosts::LiveHost {
public:
    explicit TestHost(NoFiles*& files) : LiveHost("MOTOGRAF", 1.0, make(files)) {}
    bool openGraphics() override { return true; }
    void setSound(int hz) override { tone = hz; }
    void deliverKeys(Micros t) override { core_.span(t, t); }

    Clock::time_point clock = Clock::time_point(1h);
    std::deque<Event> events;
    std::vector<std::string> statuses;
    std::vector<bool> pauses;
    int presents = 0, waits = 0, tone = 0;
    HostAction lastDone = HostAction::none;

    hosts::PauseState pauseState() const { return core_.paused() ? hosts::PauseState::paused : hosts::PauseState::running; }
    bool stepping() const { return core_.stepping(); }

private:
    static std::unique_ptr<hosts::SavedFiles> make(NoFiles*& files) {
        auto f = std::make_unique<NoFiles>();
        files = f.get();
        return f;
    }
    Clock::time_point now() const override { return clock; }
    void waitForEvents(Clock::time_point until, const Wait& wait) override {
        ++waits;
        const auto start = Clock::time_point(1h);
        if (!events.empty() && (until == Clock::time_point::max() || start + events.front().at <= until)) {
            clock = std::max(clock, start + events.front().at);
            const KeyMeaning m = events.front().meaning;
            events.pop_front();
            key(m, false);
            return;
        }
        // Nothing will come: a wait without an end would never return.
        ASSERT_NE(until, Clock::time_point::max()) << "a wait for ever, " << (wait.forKey ? "for a key" : "for time");
        clock = until;
    }
    void takeEvents(Micros) override {}
    void presentIfDue(Clock::time_point) override { ++presents; }
    void renderStatus(const StatusShown& status) override {
        if (statuses.empty() || statuses.back() != status.line) statuses.push_back(status.line);
    }
    void pauseChanged(bool paused) override { pauses.push_back(paused); }
    void toggleFullScreen() override { lastDone = HostAction::fullScreen; }
};

class Live : public ::testing::Test {
protected:
    NoFiles* files = nullptr;
    TestHost host{files};
    Blank screen;
    Buffer buffer;
    void SetUp() override { host.attach(screen, buffer); }
    static KeyMeaning typed(char c) { return hosts::delivering(Key{static_cast<std::uint8_t>(c), 0}); }
};

TEST_F(Live, PassingTimeWaitsForTheClock) {
    host.passTime(0, 250'000);
    EXPECT_EQ(host.clock, Clock::time_point(1h) + 250ms);
    EXPECT_EQ(host.programNow(), 250'000);
}

TEST_F(Live, APauseInTheMiddleOfADelayMovesItsEndOn) {
    host.events = {{100ms, {HostAction::pause, {}}}, {5100ms, typed('x')}};
    host.passTime(0, 250'000);
    // 100 ms ran, 5 s stood, then the remaining 150 ms.
    EXPECT_EQ(host.clock, Clock::time_point(1h) + 5250ms);
    EXPECT_EQ(host.programNow(), 250'000);
    EXPECT_TRUE(buffer.keys.empty()) << "the key that resumes is not the program's";
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false}));
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"MOTOGRAF - in pausa (un tasto per riprendere)", "MOTOGRAF"}));
}

TEST_F(Live, WaitingForAKeyEndsAtTheKeyAndPausesAreNotProgramTime) {
    host.events = {{1s, {HostAction::pause, {}}},
                   {2s, {HostAction::pause, {}}},
                   {4s, {HostAction::screenshot, {}}},
                   {5s, typed('x')},
                   {6s, typed('a')}};
    const Micros t = host.waitForKey(0);
    // Paused from 1 s to 5 s (the second Pause changed nothing; the screenshot was taken in the
    // pause; x only resumed): the key at 6 s comes at 2 s of program time.
    EXPECT_EQ(t, 2'000'000);
    ASSERT_EQ(buffer.keys.size(), 1u);
    EXPECT_EQ(buffer.keys[0].ch, 'a');
    EXPECT_EQ(files->pictures, 1);
}

// The step key in a pause runs the program to the next picture it shows, where it stands still
// again; where the program waits for a key, no picture comes: the step ends at once.
TEST_F(Live, AStepRunsToTheNextPictureAndStandsStillAgain) {
    const KeyMeaning right = hosts::delivering(hosts::kStepKey);
    host.events = {{10ms, {HostAction::pause, {}}}, {1s, right}, {3s, typed('x')}};
    host.passTime(0, 100'000);
    // Paused at 10 ms for 990 ms, then the rest of the delay.
    EXPECT_EQ(host.clock, Clock::time_point(1h) + 1090ms);
    EXPECT_TRUE(host.stepping());
    ++screen.version;  // the program draws its next picture at 100 ms
    host.passTime(100'000, 200'000);
    // It stood at 100 ms from 1.09 s until x at 3 s, which only resumed; then 100 ms more.
    EXPECT_EQ(host.clock, Clock::time_point(1h) + 3100ms);
    EXPECT_EQ(host.programNow(), 200'000);
    EXPECT_TRUE(buffer.keys.empty());
    EXPECT_EQ(host.pauses, (std::vector<bool>{true, false, true, false}));

    // A step while the program waits for a key, and a right arrow when not paused.
    host.events = {{4s, {HostAction::pause, {}}}, {5s, right}, {6s, typed('y')}, {7s, right}};
    // Paused at 1.1 s of program time from 4 s to 6 s: the arrow at 7 s comes at 2.1 s.
    EXPECT_EQ(host.waitForKey(200'000), 2'100'000);
    EXPECT_EQ(host.pauses.size(), 8u);  // the step's pause, at once, and the end of it
    ASSERT_EQ(buffer.keys.size(), 1u);
    EXPECT_EQ(buffer.keys[0], hosts::kStepKey);  // running, the arrow is the program's
}

TEST_F(Live, HostKeysActOnceAPressAndSayWhatTheyDid) {
    EXPECT_EQ(host.key({HostAction::screenshot, {}}, false), KeyOutcome::done);
    EXPECT_EQ(host.key({HostAction::screenshot, {}}, true), KeyOutcome::done);  // held: not again
    EXPECT_EQ(files->pictures, 1);
    EXPECT_EQ(host.statuses.back().rfind("MOTOGRAF - immagine salvata in motograf-", 0), 0u) << host.statuses.back();
    EXPECT_EQ(host.key({HostAction::record, {}}, false), KeyOutcome::done);
    EXPECT_EQ(host.statuses.back().rfind("MOTOGRAF - impossibile salvare la registrazione motograf-", 0), 0u);
    EXPECT_EQ(host.key({HostAction::fullScreen, {}}, false), KeyOutcome::fullScreen);
    EXPECT_EQ(host.lastDone, HostAction::fullScreen);
    EXPECT_EQ(host.key({}, false), KeyOutcome::ignored);
    EXPECT_EQ(host.key(typed('q'), true), KeyOutcome::delivered);  // the PC's keys repeat
    EXPECT_EQ(host.key({HostAction::pause, {}}, false), KeyOutcome::pause);
    EXPECT_EQ(host.key(typed('q'), true), KeyOutcome::done);  // not into a pause
    EXPECT_EQ(host.pauseState(), hosts::PauseState::paused);
    EXPECT_EQ(host.key({}, false, HostAction::deliver), KeyOutcome::pause);  // a typed key resumes
    EXPECT_EQ(host.pauseState(), hosts::PauseState::running);
    EXPECT_EQ(buffer.keys.size(), 1u);
}

TEST_F(Live, ANoticeGoesByItselfWhileTheProgramWaits) {
    host.key({HostAction::screenshot, {}}, false);
    host.events = {{10s, typed('a')}};
    host.waitForKey(0);
    // The wait woke when the notice was due to go, and the title went back to the program's name.
    ASSERT_EQ(host.statuses.size(), 2u);
    EXPECT_EQ(host.statuses.back(), "MOTOGRAF");
    EXPECT_GE(host.waits, 2);
}

TEST_F(Live, AnIdlePollSleepsUntilAKeyABusyOneDoesNot) {
    EXPECT_EQ(host.nothingPressed(0, false), 0);
    EXPECT_EQ(host.clock, Clock::time_point(1h));
    host.events = {{2s, typed('z')}};
    EXPECT_EQ(host.nothingPressed(0, true), 2'000'000);
    EXPECT_EQ(buffer.keys.size(), 1u);
}

// The tone sounds unless the pause or the sound's setting silences it; the setting acts in a
// pause and keeps it, and the status says the speaker is off.
TEST_F(Live, TheSpeakerIsSilentInAPauseAndWhenMuted) {
    host.setTone(440);
    EXPECT_EQ(host.tone, 440);
    EXPECT_EQ(host.key({HostAction::mute, {}}, false), KeyOutcome::done);
    EXPECT_EQ(host.tone, 0);
    EXPECT_EQ(host.statuses.back(), "MOTOGRAF - audio spento");
    host.setTone(880);  // the program's tone changes meanwhile
    EXPECT_EQ(host.tone, 0);
    EXPECT_EQ(host.key({HostAction::mute, {}}, false), KeyOutcome::done);
    EXPECT_EQ(host.tone, 880);
    EXPECT_EQ(host.key({HostAction::pause, {}}, false), KeyOutcome::pause);
    EXPECT_EQ(host.tone, 0);
    EXPECT_EQ(host.key({HostAction::mute, {}}, false), KeyOutcome::done);  // in the pause, which stays
    EXPECT_EQ(host.pauseState(), hosts::PauseState::paused);
    EXPECT_EQ(host.key({HostAction::mute, {}}, false), KeyOutcome::done);
    EXPECT_EQ(host.tone, 0);
    EXPECT_EQ(host.key(typed('q'), false), KeyOutcome::pause);
    EXPECT_EQ(host.tone, 880);
    host.setMuted(true);  // --mute, the page's toggle
    EXPECT_EQ(host.tone, 0);
    EXPECT_TRUE(host.muted());
}

// The table of the demonstration on view, up to now, as CSV or as a workbook: named as the
// screenshots, the status saying where and how many rows; the table stays on view after its
// run ends, and before any there is none to save.
TEST_F(Live, TheTableOnViewIsSavedAsCsvOrWorkbookAndTheStatusSaysWhere) {
    EXPECT_EQ(host.key({HostAction::csv, {}}, false), KeyOutcome::done);
    EXPECT_TRUE(files->tables.empty());
    EXPECT_EQ(host.statuses.back(), "MOTOGRAF - nessuna tabella da salvare: nessuna dimostrazione in corso");

    hosts::DataSink& sink = *host.data();
    const hosts::DataValue inputs[] = {{"model", 2}};
    sink.begin("bipendolo", inputs, 1'000'000);
    for (int i = 0; i < 3; ++i) {
        const hosts::DataValue row[] = {{"t_model", 0.1 * i}, {"x2_px", 320.0 + i}};
        sink.row(row, 1'000'000 + i * 20'000);
    }
    EXPECT_EQ(host.key({HostAction::csv, {}}, false), KeyOutcome::done);
    ASSERT_EQ(files->tables.size(), 1u);
    EXPECT_EQ(files->tables[0].rfind("motograf-", 0), 0u);
    EXPECT_EQ(files->tables[0].substr(files->tables[0].size() - 4), ".csv");
    EXPECT_EQ(files->types[0], "text/csv");
    EXPECT_EQ(std::string(files->contents[0].begin(), files->contents[0].end()),
              "t_s,t_model,x2_px,model\r\n1,0,320,2\r\n1.02,0.1,321,2\r\n1.04,0.2,322,2\r\n");
    EXPECT_EQ(host.statuses.back(), "MOTOGRAF - tabella salvata in " + files->tables[0] + " (3 righe)");

    sink.end(2'000'000);
    EXPECT_EQ(host.key({HostAction::workbook, {}}, false), KeyOutcome::done);
    ASSERT_EQ(files->tables.size(), 2u);
    EXPECT_EQ(files->tables[1].substr(files->tables[1].size() - 5), ".xlsx");
    EXPECT_EQ(files->types[1], "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    ASSERT_GT(files->contents[1].size(), 1000u);
    EXPECT_EQ(files->contents[1][0], 'P');  // a ZIP file
    EXPECT_EQ(files->contents[1][1], 'K');
}

}  // namespace
