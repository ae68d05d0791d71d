// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window host: the picture in a resizable SDL window, keys from the keyboard, the speaker
// through the sound card, and program time kept in step with the wall clock. A live host
// (hosts/core/live_host.h): this is the glue between it and SDL.
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/core/live_host.h"
#include "hosts/files/folder_files.h"
#include "hosts/files/save_folders.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/sdl_video.h"

union SDL_Event;

namespace hosts {

class SdlHost final : public LiveHost {
public:
    // `title` names the window ("MOTOGRAF"); program time runs `speed` times as fast as real time.
    // An invisible video driver counts as a display only where `invisibleAllowed` (for tests).
    // Saved files go to the first of `saveFolders` that takes them.
    explicit SdlHost(std::string title, double speed = 1.0, bool invisibleAllowed = false,
                     std::vector<std::string> saveFolders = hosts::saveFolders(std::nullopt));
    ~SdlHost() override;
    SdlHost(const SdlHost&) = delete;
    SdlHost& operator=(const SdlHost&) = delete;

    bool openGraphics() override;
    void deliverKeys(Micros now) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;

    // The window once graphics is open, else null (for screenshots and tests).
    SDL_Window* window() const { return video_.window(); }
    // Pictures put on the window so far (for the figures of bench/window_pace.sh).
    std::uint64_t presented() const { return video_.presented(); }

private:
    Clock::time_point now() const override { return Clock::now(); }
    void waitForEvents(Clock::time_point until, const Wait& wait) override;
    void takeEvents(Micros programTime) override;
    void presentIfDue(Clock::time_point now) override;
    void renderStatus(const StatusShown& status) override;
    void setSound(int hz) override;
    void toggleFullScreen() override { video_.toggleFullScreen(); }

    void handle(const SDL_Event& event);
    void keyDown(const SDL_Event& event);
    void closeEverything();

    sdl::SdlVideo video_;
    sdl::SdlSpeaker speaker_;
    bool invisibleAllowed_;
    bool triedOpening_ = false;
    std::string shownStatus_;
    bool textOfDeliveredKey_ = false;  // a key with Ctrl or Alt went in by its code: not its text too
    bool finished_ = false;
};

}  // namespace hosts
