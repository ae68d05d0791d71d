// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window host: the picture in a resizable SDL window, keys from the keyboard, the speaker
// through the sound card, and program time kept in step with the wall clock. What it does
// around the program (pause, screenshots, recordings, its status in the title) is the core's
// (hosts/core/host_core.h); this is the glue between the core and SDL.
#include <chrono>
#include <cstdint>
#include <string>

#include "hosts/core/host_core.h"
#include "hosts/files/folder_files.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/sdl_video.h"
#include "pc/host.h"

union SDL_Event;

namespace hosts {

class SdlHost final : public Host {
public:
    // `title` names the window ("MOTOGRAF"); program time runs `speed` times as fast as real time.
    explicit SdlHost(std::string title, double speed = 1.0);
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    void attach(const Display& display, KeySink& keys) override;
    bool openGraphics() override;
    void setTone(int hz) override;
    void deliverKeys(Micros now) override;
    void passTime(Micros from, Micros to) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;

    // The window once graphics is open, else null (for screenshots and tests).
    SDL_Window* window() const { return video_.window(); }
    // Program time now, by the wall clock.
    Micros programNow() const;
    // Pictures put on the window so far (for the figures of bench/window_pace.sh).
    std::uint64_t presented() const { return video_.presented(); }

private:
    using Clock = std::chrono::steady_clock;

    void closeEverything();
    void showStatus();
    // While paused: the program stands still until the key that resumes it.
    void standStill();
    // Handles events as they come until `deadline`, presenting when due; with stopOnKey it returns
    // as soon as a key has been accepted. Returns whether one was.
    bool runUntil(Clock::time_point deadline, bool stopOnKey);
    void drainEvents();
    void handle(const SDL_Event& event);
    void keyDown(const SDL_Event& event);
    void offer(Key key);
    // Program time has reached `t`: the recording holds what stood until then.
    Micros reached(Micros t);

    FolderFiles files_;
    HostCore core_;
    const Display* display_ = nullptr;
    KeySink* keys_ = nullptr;
    sdl::SdlVideo video_;
    sdl::SdlSpeaker speaker_;
    bool triedOpening_ = false;
    std::string shownStatus_;
    Clock::time_point nextStatus_ = Clock::time_point::max();
    bool keyAccepted_ = false;
    bool textOfDeliveredKey_ = false;  // a key with Ctrl or Alt went in by its code: not its text too
    bool finished_ = false;
};

}  // namespace hosts
