// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window and what it shows: the picture on view, at 4:3, sharp at any size. It keeps the
// drivers' quirks to itself.
#include <chrono>
#include <cstdint>
#include <string>

#include "hosts/output/geometry.h"
#include "pc/host.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace hosts::sdl {

class SdlVideo {
public:
    using Clock = std::chrono::steady_clock;

    SdlVideo() = default;
    ~SdlVideo();
    SdlVideo(const SdlVideo&) = delete;
    SdlVideo& operator=(const SdlVideo&) = delete;

    // Opens the window, titled `title`. False when there is no display to show it on, or only an
    // invisible one (SDL's dummy and offscreen drivers, where nobody could press a key) unless
    // `invisibleAllowed` (tests that drive the window themselves) and SDL_VIDEODRIVER names it;
    // SDL's video is then shut again.
    bool open(const std::string& title, bool invisibleAllowed);
    // Why the window could not be opened, once open has said it could not.
    const std::string& failure() const { return failure_; }
    // Closes the window and SDL with it, once SDL was started.
    void close();
    SDL_Window* window() const { return window_; }

    void setTitle(const std::string& title);
    // The host's status (without the program's name), drawn on the screen in full screen only,
    // where no title bar shows it: in the margin the picture leaves, or for a few seconds over
    // the picture's corner on entering full screen and after it says something new (a count
    // of seconds going on, or a notice that goes, is nothing new).
    void setStatus(const std::string& status, bool news, Clock::time_point now);
    // When the status over the picture is due to go: the wait for events ends then.
    Clock::time_point statusExpires() const;
    void toggleFullScreen();
    bool fullScreen() const;

    // A window event or a renderer's reset: what it changes for the picture (a close is the
    // caller's).
    void handle(const SDL_Event& event);

    // Whether the picture on view waits to be shown, and from when it may be.
    bool presentPending(const Display& display) const;
    Clock::time_point nextPresent() const { return nextPresent_; }
    void present(const Display& display, Clock::time_point now);
    // Pictures put on the window so far (for the figures of bench/window_pace.sh).
    std::uint64_t presented() const { return presented_; }

private:
    void readRefreshRate();
    void drawStatus(int outW, int outH, const Rect& picture, Clock::time_point now);
    void destroyTextures();

    bool started_ = false;
    std::string failure_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;

    SDL_Texture* picture_ = nullptr;  // the picture at its own size, one texel per pixel
    int pictureWidth_ = 0, pictureHeight_ = 0;
    SDL_Texture* prescaled_ = nullptr;  // the picture enlarged by whole factors
    Factors prescaledFactors_{};
    bool prescaledStale_ = true;

    std::string status_;
    Clock::time_point statusChanged_{};
    bool statusOverPicture_ = false;  // as last drawn
    SDL_Texture* statusTexture_ = nullptr;
    int statusWidth_ = 0, statusHeight_ = 0, statusScale_ = 0, statusColumns_ = 0;
    bool statusStale_ = true;

    std::uint64_t uploadedVersion_ = 0;
    bool uploaded_ = false;
    std::uint64_t presentedVersion_ = 0;
    bool repaint_ = true;
    Clock::duration presentInterval_{};
    Clock::time_point nextPresent_{};
    std::uint64_t presented_ = 0;
};

}  // namespace hosts::sdl
