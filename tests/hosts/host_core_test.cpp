// SPDX-License-Identifier: GPL-3.0-or-later
// What the live hosts do around the program, decided once: the pause, the names of saved files,
// recordings and the status they show.
#include "hosts/core/host_core.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "hosts/files/folder_files.h"
#include "hosts/files/png_io.h"
#include "tests/support/run.h"

namespace {

using hosts::HostAction;
using hosts::HostCore;
using hosts::Micros;
using hosts::PauseEffect;
using hosts::PauseState;
using hosts::PauseStep;
using Clock = HostCore::Clock;
using namespace std::chrono_literals;

// nextPauseState is a plain function from a state and an action to the next state and an effect.
// The state says whether the program runs afterwards, the effect what the host has to do about the
// key, so each row checks the two together.
TEST(Pause, TransitionTable) {
    struct Row {
        PauseState state;
        HostAction action;
        PauseStep expected;
    };
    // These are constexpr because the static_assert below uses them too.
    constexpr auto running = PauseState::running, paused = PauseState::paused, stepping = PauseState::stepping;
    const Row rows[] = {
        // Running, only Pause has to do with the pause; every other key does what it always does
        // (the step key is the PC's right arrow).
        {running, HostAction::pause, {paused, PauseEffect::begin}},
        {running, HostAction::deliver, {running, PauseEffect::none}},
        {running, HostAction::step, {running, PauseEffect::none}},
        {running, HostAction::screenshot, {running, PauseEffect::none}},
        {running, HostAction::record, {running, PauseEffect::none}},
        {running, HostAction::fullScreen, {running, PauseEffect::none}},
        {running, HostAction::mute, {running, PauseEffect::none}},
        {running, HostAction::none, {running, PauseEffect::none}},
        // Paused, a Pause changes nothing; the host's keys act and the pause stays; the step key
        // runs to the next picture; any other key only resumes.
        {paused, HostAction::pause, {paused, PauseEffect::swallow}},
        {paused, HostAction::deliver, {running, PauseEffect::end}},
        {paused, HostAction::screenshot, {paused, PauseEffect::keep}},
        {paused, HostAction::record, {paused, PauseEffect::keep}},
        {paused, HostAction::fullScreen, {paused, PauseEffect::keep}},
        {paused, HostAction::workbook, {paused, PauseEffect::keep}},
        {paused, HostAction::csv, {paused, PauseEffect::keep}},
        {paused, HostAction::mute, {paused, PauseEffect::keep}},
        {paused, HostAction::step, {stepping, PauseEffect::step}},
        // A key that is neither the PC's nor the host's is the toolkit's: the pause stays.
        {paused, HostAction::none, {paused, PauseEffect::none}},
        // Stepping, the program runs: a second step waits for the first, Pause stops it where it
        // is, the host's keys act, any other key resumes for good.
        {stepping, HostAction::step, {stepping, PauseEffect::swallow}},
        {stepping, HostAction::pause, {paused, PauseEffect::begin}},
        {stepping, HostAction::screenshot, {stepping, PauseEffect::keep}},
        {stepping, HostAction::deliver, {running, PauseEffect::end}},
        {stepping, HostAction::none, {stepping, PauseEffect::none}},
    };
    for (const auto& r : rows) {
        // Names the failing row by the numbers of its two enums, the state in the tens: state 1
        // with action 3 shows as 13.
        SCOPED_TRACE(static_cast<int>(r.state) * 10 + static_cast<int>(r.action));
        EXPECT_EQ(hosts::nextPauseState(r.state, r.action), r.expected);
    }
    static_assert(hosts::nextPauseState(running, HostAction::pause).state == paused, "a pure rule, at compile time too");
    // A new picture ends a step, and nothing else.
    EXPECT_EQ(hosts::afterPicture(stepping), paused);
    // A picture that changes while paused or running leaves the state as it is; only a step is
    // waiting for one.
    EXPECT_EQ(hosts::afterPicture(paused), paused);
    EXPECT_EQ(hosts::afterPicture(running), running);
}

TEST(SavedFiles, NamesSayProgramDateAndTimeAndNeverRepeat) {
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so 2026 is stored as 126 and the 11 below
    // is December.
    when.tm_year = 2026 - 1900;
    when.tm_mon = 11;
    when.tm_mday = 22;
    when.tm_hour = 9;
    when.tm_min = 5;
    when.tm_sec = 7;
    std::set<std::string> taken;
    // Holds the set by reference, so each name inserted further down counts as taken in the next
    // call.
    auto exists = [&](const std::string& f) { return taken.count(f) > 0; };
    const std::string first = hosts::freshName("motograf", when, exists, "png");
    EXPECT_EQ(first, "motograf-2026-12-22-090507.png");
    taken.insert(first);
    // The plain name is taken, so a number is added, starting at 2. With that one taken as well,
    // the next call gives 3.
    const std::string second = hosts::freshName("motograf", when, exists, "png");
    EXPECT_EQ(second, "motograf-2026-12-22-090507-2.png");
    taken.insert(second);
    EXPECT_EQ(hosts::freshName("motograf", when, exists, "png"), "motograf-2026-12-22-090507-3.png");
    // The program's name is part of the file name, so the motograf files of the same second do not
    // stand in the way.
    EXPECT_EQ(hosts::freshName("cinegraf", when, exists, "png"), "cinegraf-2026-12-22-090507.png");
    // Recordings are named alike, and a screenshot of the same second does not take their name.
    EXPECT_EQ(hosts::freshName("motograf", when, exists, "gif"), "motograf-2026-12-22-090507.gif");
    taken.insert("motograf-2026-12-22-090507.gif");
    EXPECT_EQ(hosts::freshName("motograf", when, exists, "gif"), "motograf-2026-12-22-090507-2.gif");
    // Where every name is taken (a folder that cannot be looked into), the search ends.
    EXPECT_EQ(hosts::freshName(
                  "motograf", when, [](const std::string&) { return true; }, "png"),
              "motograf-2026-12-22-090507.png");
}

// The arguments are the file name, the reason and the Italian words for what was being saved,
// article included. The reason often begins with the file name, which is dropped so that the
// notice says it once.
TEST(SavedFiles, AFailureSaysWhyInShort) {
    using hosts::notSavedNotice;
    EXPECT_EQ(notSavedNotice("motograf-2026-12-22-090507.png", "motograf-2026-12-22-090507.png: Permission denied", "l'immagine"),
              "impossibile salvare l'immagine motograf-2026-12-22-090507.png: Permission denied");
    // The reason without the name is 60 characters long; 40 are kept and dots mark the cut.
    EXPECT_EQ(notSavedNotice("a.png", "a.png: " + std::string(60, 'x'), "l'immagine"),
              "impossibile salvare l'immagine a.png: " + std::string(40, 'x') + "...");
    // Cut between characters, never inside one.
    EXPECT_EQ(notSavedNotice("a.png", "a.png: " + std::string(39, 'x') + "\u00E0\u00E0", "l'immagine"),
              "impossibile salvare l'immagine a.png: " + std::string(39, 'x') + "...");
    EXPECT_EQ(notSavedNotice("a.png", "a.png: cannot write the PNG", "l'immagine"),
              "impossibile salvare l'immagine a.png: cannot write the PNG");
    EXPECT_EQ(notSavedNotice("a.gif", "a.gif: No space left on device", "la registrazione"),
              "impossibile salvare la registrazione a.gif: No space left on device");
    // The name said once, also where the reason repeats it in its own words.
    EXPECT_EQ(notSavedNotice("/proc/a.png", "/proc/a.png cannot be written: No such file or directory", "l'immagine"),
              "impossibile salvare l'immagine /proc/a.png: No such file or directory");
}

// The parts come in a fixed order after the title, joined by " - ", and a part with nothing to say
// leaves no gap.
TEST(HostStatus, OneLineAfterTheTitle) {
    struct Case {
        hosts::HostStatus status;
        const char* line;
    };
    // The first member is the recorded time in microseconds. Empty means that nothing is being
    // recorded, while 0 is a recording that has just begun and shows as 0 s. Fractions are
    // dropped: 12999999 µs is still 12 s.
    const Case cases[] = {
        {{}, "MOTOGRAF"},
        {{12'999'999, false, false, ""}, "MOTOGRAF - \u25CF REC 12 s"},
        {{0, true, false, ""}, "MOTOGRAF - \u25CF REC 0 s - in pausa (un tasto per riprendere)"},
        {{{}, true, false, ""}, "MOTOGRAF - in pausa (un tasto per riprendere)"},
        {{{}, false, true, ""}, "MOTOGRAF - tasti del collegamento"},
        {{{}, false, false, "immagine salvata in a.png"}, "MOTOGRAF - immagine salvata in a.png"},
        {{{}, true, false, "", true}, "MOTOGRAF - in pausa (un tasto per riprendere) - audio spento"},
    };
    for (const auto& c : cases) EXPECT_EQ(hosts::statusLine("MOTOGRAF", c.status), c.line);
}

// What a screen without a title bar is told anew (it shows it for a while over the picture):
// something that begins, never the seconds counting on or a part that goes.
TEST(HostStatus, NewsIsWhatBegins) {
    using hosts::HostStatus;
    // The first member describes the change and is printed when the row fails.
    struct Case {
        const char* what;
        HostStatus before, after;
        bool news;
    };
    // A notice counts as news when its text differs from the one before, so a second screenshot is
    // told while the first is still showing. A notice that merely disappears is not news.
    const Case cases[] = {
        {"a recording starts", {}, {0, false, false, ""}, true},
        {"its seconds count on", {1'000'000, false, false, ""}, {2'000'000, false, false, ""}, false},
        {"it ends, saying where",
         {9'000'000, false, false, ""},
         {{}, false, false, "registrazione salvata in a.gif (9 s)"},
         true},
        {"a pause", {}, {{}, true, false, ""}, true},
        {"the pause ends", {{}, true, false, ""}, {}, false},
        {"a screenshot in a pause", {{}, true, false, ""}, {{}, true, false, "immagine salvata in a.png"}, true},
        {"another one while the first is told",
         {{}, false, false, "immagine salvata in a.png"},
         {{}, false, false, "immagine salvata in a-2.png"},
         true},
        {"the notice has had its time", {{}, true, false, "immagine salvata in a.png"}, {{}, true, false, ""}, false},
        {"a link types", {}, {{}, false, true, ""}, true},
        {"silence", {}, {{}, false, false, "", true}, true},
        {"nothing changes", {{}, true, false, "", true}, {{}, true, false, "", true}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(hosts::statusNews(c.before, c.after), c.news) << c.what;
    // The same words as in the status line, without the title and the dash that follows it; with
    // nothing to tell the text is empty.
    EXPECT_EQ(hosts::statusWords({0, true, false, ""}), "\u25CF REC 0 s - in pausa (un tasto per riprendere)");
    EXPECT_EQ(hosts::statusWords({}), "");
}

// ---------------------------------------------------------------------------------------------
// The core at work, with files kept in memory and a picture that changes when told.

class MemoryFiles final : public hosts::SavedFiles {
public:
    // Collects one recording while it is being made. It enters the lists of MemoryFiles only when
    // close succeeds, so a test can tell a finished recording from one that failed.
    struct Sink final : hosts::FrameSink {
        // Points back to the MemoryFiles that opened the recording and does not own it; that
        // object has to outlive the sink.
        MemoryFiles* files;
        std::string name;
        std::vector<int> delays;
        // Keeps how long each frame is shown, in the hundredths of a second that GIF uses, and
        // ignores the pixels.
        bool frame(hosts::GifFrame& f) override {
            delays.push_back(f.delay);
            return true;
        }
        // On failure the reason begins with the file name, as in the notices tested above, and
        // nothing is added to the lists.
        bool close(std::string& why) override {
            if (files->failClose) {
                why = name + ": No space left on device";
                return false;
            }
            files->recordings.push_back({name, delays});
            files->names.insert(name);
            return true;
        }
    };
    std::set<std::string> names;
    std::vector<std::string> pictures;
    std::vector<std::pair<std::string, std::vector<int>>> recordings;
    // Set by a test to make the next saves fail. failClose is read when a recording closes, so the
    // recording still opens and takes frames.
    bool failPicture = false, failClose = false;

    bool taken(const std::string& name) const override { return names.count(name) > 0; }
    // A failed save leaves the name free; a successful one takes it, so the next screenshot of the
    // same second needs another name.
    bool savePicture(const std::string& name, const hosts::Picture&, std::string& why) override {
        if (failPicture) {
            why = name + ": Permission denied";
            return false;
        }
        pictures.push_back(name);
        names.insert(name);
        return true;
    }
    std::vector<std::string> tables;
    // Keeps the name alone and succeeds whatever it is given. The name does not go into the set
    // that taken() looks at.
    bool saveFile(const std::string& name, const std::vector<std::uint8_t>&, const char*, std::string&) override {
        tables.push_back(name);
        return true;
    }
    // Opening succeeds here whatever the name; a recording is made to fail through failClose.
    std::unique_ptr<hosts::FrameSink> openRecording(const std::string& name, int, std::string&) override {
        auto sink = std::make_unique<Sink>();
        sink->files = this;
        sink->name = name;
        return sink;
    }
};

// A display of 640 by 480 whose picture stays the same until a test calls change().
class Screen final : public hosts::Display {
public:
    // The round brackets matter: in braces the two numbers would be read as a list of two
    // elements.
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(640 * 480, 0);
    std::uint64_t version = 1;
    // The picture borrows the pixels instead of copying them, so it holds good only while this
    // Screen lives and the vector keeps its size.
    hosts::Picture picture() const override {
        hosts::Picture p;
        p.width = 640;
        p.height = 480;
        p.pixels = pixels.data();
        p.graphics = true;
        return p;
    }
    std::uint64_t pictureVersion() const override { return version; }
    // Flips a bit of one pixel and raises the version, so the content and the version number
    // change together. The pixel is picked by the version: the first call flips number 1, the next
    // number 2, and so a call does not undo the one before. The remainder keeps the index inside
    // the picture.
    void change() {
        pixels[static_cast<std::size_t>(version % pixels.size())] ^= 1;
        ++version;
    }
};

class Core : public ::testing::Test {
protected:
    // Declared before the core, which is handed this object when it is built; members are
    // destroyed in reverse order, so the files also outlast it.
    MemoryFiles files;
    Screen screen;
    HostCore core{"MOTOGRAF", 1.0, files};
    // An invented instant. The tests hand every time to the core themselves, so minutes can pass
    // without any waiting.
    const Clock::time_point t0 = Clock::time_point(1000s);
    // Ties program time 0 to t0, from which the times in the tests below are reckoned.
    void SetUp() override { core.start(t0); }
};

// span gives the stretch of program time the machine is in, and programNow keeps the clock's
// reading within it. With a span from 0 to 500000, 200 ms on the clock reads 200000 and 900 ms is
// held at 500000.
TEST_F(Core, ProgramTimeFollowsTheClockWithinWhatTheMachineDoes) {
    core.span(0, 500'000);
    EXPECT_EQ(core.programNow(t0 + 200ms), 200'000);
    EXPECT_EQ(core.programNow(t0 + 900ms), 500'000);  // no further than the Delay it passes
    // Both ends are the same, so the clock's 600 ms gives way to 700000.
    core.span(700'000, 700'000);
    EXPECT_EQ(core.programNow(t0 + 600ms), 700'000);  // nor behind what the machine has reached
}

TEST_F(Core, APauseStandsProgramTimeStillAndTakesItOut) {
    // With no upper end in reach, program time here depends on the clock and the pauses alone.
    core.span(0, std::numeric_limits<Micros>::max());
    EXPECT_EQ(core.key(HostAction::pause, t0 + 1s), PauseEffect::begin);
    EXPECT_TRUE(core.paused());
    EXPECT_EQ(core.programNow(t0 + 5s), 1'000'000);
    EXPECT_EQ(core.key(HostAction::pause, t0 + 6s), PauseEffect::swallow);
    EXPECT_EQ(core.key(HostAction::none, t0 + 6s), PauseEffect::none);
    EXPECT_EQ(core.key(HostAction::deliver, t0 + 8s), PauseEffect::end);
    EXPECT_FALSE(core.paused());
    // Counted from the first Pause at 1 s to the key at 8 s; the Pause at 6 s was swallowed and
    // did not start the count again.
    EXPECT_EQ(core.lastPause(), 7s);
    EXPECT_EQ(core.programNow(t0 + 8s), 1'000'000);  // the seven seconds stood are not program time
    // 9 s on the clock less the 7 s paused.
    EXPECT_EQ(core.programNow(t0 + 9s), 2'000'000);
    EXPECT_EQ(core.key(HostAction::deliver, t0 + 9s), PauseEffect::none);
}

TEST_F(Core, ScreenshotsAreNamedAfreshAndTheStatusSaysWhereForAWhile) {
    core.screenshot(screen, t0);
    // Taken at the same instant as the first one, so the files have to report that name as taken
    // before the core looks for another.
    core.screenshot(screen, t0);
    ASSERT_EQ(files.pictures.size(), 2u);
    EXPECT_NE(files.pictures[0], files.pictures[1]);
    // rfind with position 0 tests how the text begins. The rest of the name is a date and time
    // that the test does not set.
    EXPECT_EQ(files.pictures[0].rfind("motograf-", 0), 0u);
    EXPECT_EQ(core.statusLine(t0 + 1s), "MOTOGRAF - immagine salvata in " + files.pictures[1]);
    // Tells the host when the line will next differ, so it knows when to show it anew. The notice
    // is gone at exactly that moment, as the next check shows.
    EXPECT_EQ(core.nextStatusChange(t0 + 1s), t0 + HostCore::kNoticeTime);
    EXPECT_EQ(core.statusLine(t0 + HostCore::kNoticeTime), "MOTOGRAF");
    // The greatest time point stands for no change being due.
    EXPECT_EQ(core.nextStatusChange(t0 + HostCore::kNoticeTime), Clock::time_point::max());

    files.failPicture = true;
    core.screenshot(screen, t0 + 10s);
    const std::string line = core.statusLine(t0 + 10s);
    EXPECT_EQ(line.rfind("MOTOGRAF - impossibile salvare l'immagine motograf-", 0), 0u) << line;
    EXPECT_NE(line.find(".png: Permission denied"), std::string::npos) << line;
}

// Clock and program time agree until the pause at 3 s. It lasts until 63 s, so 63.5 s on the clock
// is 3.5 s of program time, and the recording that began at 1 s is 2.5 s long.
TEST_F(Core, ARecordingFollowsProgramTimeAndIsNotCountedWhilePaused) {
    core.span(0, std::numeric_limits<Micros>::max());
    core.toggleRecording(screen, t0 + 1s);
    ASSERT_TRUE(core.recording());
    EXPECT_EQ(core.statusLine(t0 + 2500ms), "MOTOGRAF - \u25CF REC 1 s");
    // The seconds change on the second of program time.
    EXPECT_EQ(core.nextStatusChange(t0 + 2500ms), t0 + 3s + 1us);
    core.recordUpTo(screen, 2'000'000, t0 + 2s);
    // Changed after recording up to 2 s of program time, so the new picture belongs to what
    // follows that point.
    screen.change();
    core.key(HostAction::pause, t0 + 3s);
    EXPECT_EQ(core.statusLine(t0 + 60s), "MOTOGRAF - \u25CF REC 2 s - in pausa (un tasto per riprendere)");
    // The count stands still during the pause, so there is no next second to wait for.
    EXPECT_EQ(core.nextStatusChange(t0 + 60s), Clock::time_point::max());
    core.key(HostAction::deliver, t0 + 63s);
    core.recordUpTo(screen, 2'500'000, t0 + 63s + 500ms);
    core.toggleRecording(screen, t0 + 63s + 500ms);
    EXPECT_FALSE(core.recording());
    ASSERT_EQ(files.recordings.size(), 1u);
    // Two frames: the first picture for 1 s of program time, the second for 1.5 s; the minute
    // paused is not in it.
    EXPECT_EQ(files.recordings[0].second, (std::vector<int>{100, 150}));
    // The 2.5 s are told as 3 s once the file is saved, whereas the running count drops the
    // fraction.
    EXPECT_EQ(core.statusLine(t0 + 64s), "MOTOGRAF - registrazione salvata in " + files.recordings[0].first + " (3 s)");
}

// The failure comes only when the file is closed. The core must then give the reason in its status
// and still leave the recording behind.
TEST_F(Core, ARecordingThatCannotBeWrittenSaysSo) {
    files.failClose = true;
    core.toggleRecording(screen, t0);
    // Ends the recording at a given point of program time, here 1 s, where toggleRecording is
    // given only the clock.
    core.endRecording(screen, 1'000'000, t0 + 1s);
    const std::string line = core.statusLine(t0 + 1s);
    EXPECT_EQ(line.rfind("MOTOGRAF - impossibile salvare la registrazione motograf-", 0), 0u) << line;
    EXPECT_NE(line.find(".gif: No space left on device"), std::string::npos) << line;
    EXPECT_FALSE(core.recording());
}

// ---------------------------------------------------------------------------------------------
// The window's folders at work: a file goes to the first folder that takes it, the status names
// it in full and the folders passed; never over, nor through, what is there.

namespace fs = std::filesystem;

// Lists the full paths, in whatever order the file system gives them. The folder must exist, as
// the iterator throws otherwise.
std::vector<std::string> filesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().string());
    return names;
}

// A screenshot with `unwritable` first and `pics` next: it goes to `pics`, and the status says
// where, and why not the first (its reason beginning with `reason`).
void expectSavedInTheNext(const std::string& unwritable, const std::string& pics, const std::string& reason) {
    Screen screen;
    const auto t0 = Clock::time_point(1000s);
    hosts::FolderFiles files({unwritable, pics});
    HostCore core("MOTOGRAF", 1.0, files);
    core.start(t0);
    // The callers use the same folder several times, so the new file is found by comparing the
    // lists from before and after.
    const auto before = filesIn(pics);
    core.screenshot(screen, t0);
    const auto after = filesIn(pics);
    // Exactly one file more: the save left nothing else behind in the folder.
    ASSERT_EQ(after.size(), before.size() + 1);
    std::string saved;
    for (const auto& f : after)
        if (std::find(before.begin(), before.end(), f) == before.end()) saved = f;
    const auto png = hosts::readPng(saved);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 640);
    EXPECT_EQ(png->height, 480);
    const std::string line = core.statusLine(t0);
    // Compares the beginning of the line only, so a caller may give just the first words of a
    // reason.
    EXPECT_EQ(line.rfind("MOTOGRAF - immagine salvata in " + saved + ", non in " + unwritable + ": " + reason, 0), 0u) << line;
}

TEST(SaveFolders, AScreenshotGoesToTheNextFolderAndTheStatusSaysWhereAndWhyNotTheFirst) {
    // Folders that take no file, whoever runs the test.
    const std::string dir = testing_support::scratchDir();
    fs::create_directory(dir + "/Immagini");
    // An empty regular file, used below as if it were a folder.
    std::ofstream(dir + "/file") << "";
    {
        SCOPED_TRACE("a special file system");
        // /proc exists, but the kernel lets nobody create a file in it, not even root, and answers
        // that there is no such file.
        expectSavedInTheNext("/proc", dir + "/Immagini", "No such file or directory");
    }
    {
        SCOPED_TRACE("a folder taken away");
        // This folder is never created, so the first choice is missing altogether.
        expectSavedInTheNext(dir + "/taken-away", dir + "/Immagini", "the folder ");
    }
    {
        SCOPED_TRACE("under a regular file");
        expectSavedInTheNext(dir + "/file/sub", dir + "/Immagini", "the folder ");
    }
}

TEST(SaveFolders, AFolderTheUserMayNotWriteOrLookIntoIsPassedToo) {
    // Root passes over the permission bits, so both folders would take the file and the test would
    // mean nothing.
    if (::geteuid() == 0) GTEST_SKIP() << "run as root, whom a folder's permissions do not stop";
    const std::string dir = testing_support::scratchDir();
    fs::create_directory(dir + "/Immagini");
    fs::create_directory(dir + "/locked");
    // Readable and searchable but not writable: the names in it can be checked, and it is creating
    // the file that fails.
    fs::permissions(dir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directory(dir + "/closed");
    // With no permission at all, even asking whether a name is taken fails. That must lead on to
    // the next folder, not end the search.
    fs::permissions(dir + "/closed", fs::perms::none);
    {
        SCOPED_TRACE("read-only");
        expectSavedInTheNext(dir + "/locked", dir + "/Immagini", "Permission denied");
    }
    {
        SCOPED_TRACE("not to be looked into");
        expectSavedInTheNext(dir + "/closed", dir + "/Immagini", "Permission denied");
    }
    // Given back because a folder closed to its own user can be neither listed nor emptied
    // afterwards.
    fs::permissions(dir + "/locked", fs::perms::owner_all);
    fs::permissions(dir + "/closed", fs::perms::owner_all);
}

// The notice names the file in the first folder with that folder's reason; the others are only
// counted.
TEST(SaveFolders, WhereNoFolderTakesItTheFirstOneIsNamedWithItsReason) {
    const std::string dir = testing_support::scratchDir();
    Screen screen;
    const auto t0 = Clock::time_point(1000s);
    struct Case {
        std::vector<std::string> folders;
        const char* others;
    };
    // The count leaves out the first folder: none adds nothing, one has its own wording in the
    // singular, and from two on the number is given.
    const Case cases[] = {
        {{"/proc"}, ""},
        {{"/proc", dir + "/taken-away"}, " (n\u00E9 in un'altra cartella)"},
        {{"/proc", dir + "/taken-away", "/proc/self"}, " (n\u00E9 in altre 2 cartelle)"},
    };
    for (const auto& c : cases) {
        hosts::FolderFiles files(c.folders);
        HostCore core("MOTOGRAF", 1.0, files);
        core.start(t0);
        core.screenshot(screen, t0);
        const std::string line = core.statusLine(t0);
        EXPECT_EQ(line.rfind("MOTOGRAF - impossibile salvare l'immagine /proc/motograf-", 0), 0u) << line;
        const std::string end = std::string(".png: No such file or directory") + c.others;
        // Tests how the line ends. The sizes are compared first, because on a shorter line the
        // subtraction would wrap round and compare would throw.
        EXPECT_TRUE(line.size() > end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0) << line;
    }
}

// What the name of a file saved now will be, this second and the next few.
std::vector<std::string> namesAbout(const std::string& folder, const char* extension) {
    std::vector<std::string> names;
    // The clock may move on between making these names and taking the shot, so three seconds are
    // covered.
    for (int s = 0; s < 3; ++s) {
        const std::time_t t = std::time(nullptr) + s;
        std::tm local{};
        // Local time, so that the names match those the core gives its files.
        localtime_r(&t, &local);
        names.push_back(folder + "/" +
                        hosts::freshName(
                            "motograf", local, [](const std::string&) { return false; }, extension));
    }
    return names;
}

// Each name the shot might take holds a file already, and the same name with -2 is a link, so the
// first one free is -3.
TEST(SaveFolders, NothingIsSavedOverAnEarlierFileNorThroughALink) {
    const std::string dir = testing_support::scratchDir();
    const std::string pics = dir + "/Immagini";
    fs::create_directory(pics);
    // An earlier file of the name a shot would take, and a link, leading nowhere, of the next.
    for (const auto& name : namesAbout(pics, "png")) {
        std::ofstream(name) << "earlier";
        // Takes off the four characters of ".png" to put the number before them: "a.png" becomes
        // "a-2.png".
        const std::string next = name.substr(0, name.size() - 4) + "-2.png";
        // The link's target does not exist, so a check that follows links would call the name
        // free, and writing to it would create planted.png.
        fs::create_symlink(dir + "/planted.png", next);
    }
    Screen screen;
    hosts::FolderFiles files({pics});
    HostCore core("MOTOGRAF", 1.0, files);
    const auto t0 = Clock::time_point(1000s);
    core.start(t0);
    core.screenshot(screen, t0);
    const std::string line = core.statusLine(t0);
    EXPECT_NE(line.find("-3.png"), std::string::npos) << line;
    for (const auto& name : namesAbout(pics, "png")) {
        std::ifstream in(name);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "earlier") << name;
    }
    // Had the shot been written through one of the links, this file would now exist.
    EXPECT_FALSE(fs::exists(dir + "/planted.png"));
}

// The folder is settled when the recording starts, so the status names the file and the folder
// passed over while it still runs.
TEST(SaveFolders, ARecordingGoesToTheNextFolderTooAndSaysSoFromItsStart) {
    const std::string dir = testing_support::scratchDir();
    const std::string pics = dir + "/Immagini";
    fs::create_directory(pics);
    Screen screen;
    hosts::FolderFiles files({"/proc", pics});
    HostCore core("MOTOGRAF", 1.0, files);
    const auto t0 = Clock::time_point(1000s);
    core.start(t0);
    core.span(0, std::numeric_limits<Micros>::max());
    core.toggleRecording(screen, t0);
    ASSERT_TRUE(core.recording());
    const std::string start = core.statusLine(t0);
    EXPECT_EQ(start.rfind("MOTOGRAF - \u25CF REC 0 s - registrazione in " + pics + "/motograf-", 0), 0u) << start;
    // The reason is told at the start; the last check compares the whole line, so it also shows
    // that the reason is gone once the file is saved.
    EXPECT_NE(start.find(".gif, non in /proc: No such file or directory"), std::string::npos) << start;
    core.recordUpTo(screen, 1'000'000, t0 + 1s);
    screen.change();
    core.toggleRecording(screen, t0 + 2s);
    const auto saved = filesIn(pics);
    // One file in the folder: the finished recording, with no partial file beside it.
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(core.statusLine(t0 + 2s), "MOTOGRAF - registrazione salvata in " + saved[0] + " (2 s)");
}

}  // namespace
