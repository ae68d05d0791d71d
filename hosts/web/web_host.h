// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser host: the picture on the page's canvas, keys from the page's keyboard events,
// the speaker as a WebAudio square wave, and program time kept in step with the page's clock.
// Every wait gives the browser back its thread (Asyncify), so the tab never freezes. A live
// host (hosts/core/live_host.h): this is the glue between it and the page, with the keys a link
// types.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/core/live_host.h"
#include "hosts/web/link_keys.h"

namespace hosts {

class WebHost final : public LiveHost {
public:
    // `title` names the program ("MOTOGRAF"); program time runs `speed` times as fast as the
    // page's clock (the page's ?speed=).
    explicit WebHost(std::string title, double speed = 1.0);
    ~WebHost() override;
    WebHost(const WebHost&) = delete;
    WebHost& operator=(const WebHost&) = delete;

    // The host of the running program, for the page's key events; null before and after.
    static WebHost* current();

    bool openGraphics() override { return true; }
    void deliverKeys(Micros now) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;

    // A keydown from the page (`repeat`: the key is held down).
    KeyOutcome keyDown(const char* name, const char* code, unsigned modifiers, bool repeat);
    // The page asks the program to end, as closing the window does: exit code 0.
    void requestStop() { stopRequested_ = true; }

    // Keys a link types from the start, each at its program time, through the keyboard buffer
    // as typed keys go (a key that finds the buffer full waits for room, never lost). Until the
    // last of them has been taken the keyboard is the link's: the user's keys are dropped.
    void setLinkKeys(std::vector<web::LinkKey> keys);
    std::size_t linkKeysLeft() const { return link_.size() - linkNext_; }

    // Writes every key the user gives the program into `keys`, which outlives the run, as a
    // script for a link (link_keys.h).
    void recordKeysForLink(web::KeyRecorder& keys) { linkRecorder_ = &keys; }

private:
    Clock::time_point now() const override;
    void waitForEvents(Clock::time_point until, const Wait& wait) override;
    void takeEvents(Micros programTime) override;
    void presentIfDue(Clock::time_point now) override;
    void renderStatus(const StatusShown& status) override;
    void setSound(int hz) override;
    void toggleFullScreen() override {}  // the page's to do, when the key's outcome says so
    bool offer(Key key) override;

    bool presentPending() const;
    void present();
    void checkStop() const;
    // Hands the buffer the link's keys due by program time `now`, as many as it takes.
    void offerLinkKeys(Micros now);
    // The program's own time: program time less what it spent waiting for keys.
    Micros ownTime() const;

    double lastYieldMs_ = 0;  // page time at which the browser last had the thread
    std::uint64_t presentedVersion_ = 0;
    bool presentedOnce_ = false;
    std::vector<std::uint32_t> rgba_;  // the picture as the canvas takes it, a word a pixel
    bool stopRequested_ = false;
    bool finished_ = false;
    std::vector<web::LinkKey> link_;
    std::size_t linkNext_ = 0;
    web::KeyRecorder* linkRecorder_ = nullptr;
    Micros waited_ = 0;                   // program time spent waiting for keys, all told
    std::optional<Micros> waitingSince_;  // program time at which the wait for a key began
};

}  // namespace hosts
