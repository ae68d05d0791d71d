// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser host: the picture on the page's canvas, keys from the page's keyboard events,
// the speaker as a WebAudio square wave, and program time kept in step with the page's clock.
// Every wait gives the browser back its thread (Asyncify), so the tab never freezes. What it
// does around the program (pause, screenshots, recordings, its status) is the core's
// (hosts/core/host_core.h), as in the window; this is the glue between the core and the page.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/host_core.h"
#include "hosts/web/link_keys.h"
#include "hosts/web/web_files.h"
#include "pc/host.h"

namespace hosts {

// What became of a key the page handed over, for the page (which gets these names from the
// program: library.js) and its wake-ups.
enum class KeyOutcome : int {
    ignored,     // not the program's nor the host's: the browser keeps its own meaning for it
    delivered,   // in the keyboard buffer
    dropped,     // the program's, but the buffer was full (or a link is typing)
    fullScreen,  // Alt+Enter: the page toggles full screen, which only it can
    pause,       // a pause began or ended: the program holds at once, or goes on
    done,        // the host did what the key asks (a screenshot, a recording started or ended)
};

class WebHost final : public Host {
public:
    // `title` names the program ("MOTOGRAF"); program time runs `speed` times as fast as the
    // page's clock (the page's ?speed=).
    explicit WebHost(std::string title, double speed = 1.0);
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // The host of the running program, for the page's key events; null before and after.
    static WebHost* current();

    void attach(const Display& display, KeySink& keys) override;
    bool openGraphics() override { return true; }
    void setTone(int hz) override;
    void deliverKeys(Micros now) override;
    void passTime(Micros from, Micros to) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;

    // A keydown from the page (`repeat`: the key is held down).
    KeyOutcome keyDown(const char* key, const char* code, unsigned modifiers, bool repeat);
    // The page's REC button: as Shift+F12.
    void toggleRecording();
    // The page asks the program to end, as closing the window does: exit code 0.
    void requestStop() { stopRequested_ = true; }
    // Tells the page the status when it has changed, and when to ask again.
    void showStatus();

    // Keys a link types from the start, each at its program time, through the keyboard buffer
    // as typed keys go (a key that finds the buffer full waits for room, never lost). Until the
    // last of them has been taken the keyboard is the link's: the user's keys are dropped.
    void setLinkKeys(std::vector<web::LinkKey> keys);
    std::size_t linkKeysLeft() const { return link_.size() - linkNext_; }

    // Writes every key the user gives the program into `keys`, which outlives the run, as a
    // script for a link (link_keys.h).
    void recordKeysForLink(web::KeyRecorder& keys) { linkRecorder_ = &keys; }

private:
    enum class Waiting { no, forKey };

    Micros programNow() const;
    bool presentPending() const;
    void present();
    // Gives the thread to the browser until real time reaches deadlineMs (infinite: until a
    // key), presenting at display refreshes on the way; with stopOnKey it returns as soon as a
    // key has been accepted.
    void sleepUntil(double deadlineMs, bool stopOnKey, Waiting waiting, Micros programTime);
    // Lets the page run its events once, with no time to pass.
    void yieldOnce(Micros programTime);
    void checkStop() const;
    // While paused: the program stands still until the key that resumes it; the time stood is
    // taken out of program time. Returns that time, in page milliseconds.
    double holdWhilePaused(Micros programTime);
    // Hands the buffer the link's keys due by program time `now`, as many as it takes.
    void offerLinkKeys(Micros now);
    // Waits until the link's next key is due and hands it over; returns its program time.
    Micros waitForLinkKey(Micros now);
    // Sleeps until the user gives a key; returns the program time it came at.
    Micros sleepForKey(Micros now);
    // The program's own time: program time less what it spent waiting for keys.
    Micros ownTime() const;

    web::WebFiles files_;
    HostCore core_;
    const Display* display_ = nullptr;
    KeySink* keys_ = nullptr;
    double lastYieldMs_ = 0;  // page time at which the browser last had the thread
    std::uint64_t presentedVersion_ = 0;
    bool presentedOnce_ = false;
    std::vector<std::uint32_t> rgba_;  // the picture as the canvas takes it, a word a pixel
    bool keyAccepted_ = false;
    bool stopRequested_ = false;
    bool finished_ = false;
    int tone_ = 0;
    std::vector<web::LinkKey> link_;
    std::size_t linkNext_ = 0;
    web::KeyRecorder* linkRecorder_ = nullptr;
    Micros waited_ = 0;                   // program time spent waiting for keys, all told
    std::optional<Micros> waitingSince_;  // program time at which the wait for a key began
    std::string shownStatus_;
};

}  // namespace hosts
