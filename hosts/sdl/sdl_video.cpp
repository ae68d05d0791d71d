// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_video.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "hosts/output/status_overlay.h"
#include "hosts/sdl/quiet_stderr.h"

namespace hosts::sdl {

namespace {

// 4:3, the shape letterbox43 fits the picture to, so the default window has no margins.
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 960;
// How long a changed status stays over the picture where there is no margin to hold it.
constexpr auto kStatusOverPicture = std::chrono::seconds(4);

void discardLog(void*, int, SDL_LogPriority, const char*) {}

// Whether SDL_VIDEODRIVER (possibly a comma-separated list) names this driver.
bool environmentNames(const char* driver) {
    // Compares whole items without regard to case. For "x11,Dummy" and the driver "dummy", the
    // first item fails on its length, four characters are removed, and "Dummy" matches. An unset
    // variable names nothing.
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (env == nullptr || driver == nullptr) return false;
    std::string_view list = env;
    const std::string_view want = driver;
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (item.size() == want.size() && std::equal(item.begin(), item.end(), want.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool isInvisibleDriver(const char* driver) {
    return driver != nullptr && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// An OpenGL "accelerated" renderer that Mesa draws on the CPU (no GPU, a virtual machine, Xvfb)
// spends several cores on what SDL's own software renderer does on a fraction of one.
bool rasterisedOnTheCpu(SDL_Renderer* renderer) {
    // The prefix test also takes in SDL's OpenGL ES renderers. Wherever the question cannot be
    // answered the result is false, and open() keeps the renderer it has.
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so the program need not link to an OpenGL library. glGetString needs
    // a current context, which is why open() asks straight after creating the renderer.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (getString == nullptr) return false;
    constexpr unsigned kGlRenderer = 0x1F01;
    const unsigned char* name = getString(kGlRenderer);
    if (name == nullptr) return false;
    const std::string_view gl = reinterpret_cast<const char*>(name);
    for (const std::string_view cpu : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (gl.find(cpu) != std::string_view::npos) return true;
    return false;
}

}  // namespace

SdlVideo::~SdlVideo() { close(); }

bool SdlVideo::open(const std::string& title, bool invisibleAllowed) {
    // Comes before the first SDL call that could log, as QuietStderr lasts only until open()
    // returns while this stays in force.
    SDL_LogSetOutputFunction(&discardLog, nullptr);
    // Everything that talks to the display libraries, which may complain on their own.
    QuietStderr quiet;
    // Ctrl+C in the terminal should end the program as it ends any other, not become a
    // window-close that waits for the next event pump.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Presents are paced here; a vsynced present would stall the program's clock.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // A software renderer draws straight into the window's shared-memory image, not
    // through yet another GL layer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // Set before the attempt, so that close() calls SDL_Quit even after a failed open().
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure_ = std::string("no display to open the window on (") + SDL_GetError() + ")";
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // An invisible driver is accepted only when the caller allows it and the environment asks for
    // it by name; SDL choosing one by itself counts as failure in either case.
    if (isInvisibleDriver(driver) && !(invisibleAllowed && environmentNames(driver))) {
        // SDL falls back on an invisible driver where no display is set: that is no display.
        failure_ = environmentNames(driver)
            ? std::string("no display to open the window on (SDL_VIDEODRIVER names the invisible \"") + driver + "\")"
            : std::string("no display to open the window on");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }

    int width = kDefaultWidth, height = kDefaultHeight;
    SDL_Rect usable{};
    // An invisible driver's made-up screen size has nothing to fit.
    if (!isInvisibleDriver(driver) && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0 &&
        (usable.w < width || usable.h < height)) {
        // A small desktop: the largest 4:3 window that leaves room for the frame.
        const Rect fit = letterbox43(usable.w * 9 / 10, usable.h * 9 / 10);
        // A usable area of 300 × 200 gives at most 270 × 180, which is raised to 320 × 240, the
        // minimum size set on the window below.
        width = std::max(fit.w, 320);
        height = std::max(fit.h, 240);
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) {
        // Render targets are asked for because present() draws the enlarged picture into a texture
        // first.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ != nullptr && rasterisedOnTheCpu(renderer_)) {
            // A window can have only one renderer, so this one must go before the software
            // renderer is created. Setting the pointer to null leads into the same fallback as a
            // failed creation.
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (renderer_ == nullptr) {
        // The error text is taken before the clean-up, whose SDL calls could replace it. window_
        // must end up null, since SdlHost takes a window that is not null as proof that graphics
        // is open.
        failure_ = std::string("cannot open the window (") + SDL_GetError() + ")";
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }

    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_RendererInfo info{};
    // These limits go to prescaleFactors; if the query fails, the members keep the values they
    // had.
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    // Only keys, text and the window's own events matter; the rest would only wake us up.
    for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING,
                              SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION, SDL_MULTIGESTURE})
        SDL_EventState(type, SDL_IGNORE);
    // Makes SDL send SDL_TEXTINPUT, through which SdlHost receives the characters that mapKeyDown
    // leaves to the user's layout.
    SDL_StartTextInput();
    readRefreshRate();
    // Together these make the first present due at once, even if the display's version has not
    // moved.
    repaint_ = true;
    nextPresent_ = Clock::now();
    return true;
}

// Textures go before their renderer and the renderer before its window. A second call does
// nothing, as the pointers are null and started_ is false; the destructor relies on that after
// SdlHost has closed the video itself. SDL_Quit ends every SDL subsystem, sound included, so the
// speaker is closed first.
void SdlVideo::close() {
    destroyTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (started_) {
        started_ = false;
        QuietStderr quiet;
        SDL_Quit();
    }
}

void SdlVideo::setTitle(const std::string& title) {
    if (window_ != nullptr) SDL_SetWindowTitle(window_, title.c_str());
}

// The desktop kind of full screen that toggleFullScreen sets contains the SDL_WINDOW_FULLSCREEN
// bit, so this test finds it too.
bool SdlVideo::fullScreen() const { return window_ != nullptr && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlVideo::toggleFullScreen() {
    if (window_ == nullptr) return;
    SDL_SetWindowFullscreen(window_, fullScreen() ? 0u : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
    statusChanged_ = Clock::now();  // the status on the screen, at first, wherever it goes
    repaint_ = true;
}

void SdlVideo::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // A moved window may now be on a display with another refresh rate.
        case SDL_WINDOWEVENT_MOVED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: readRefreshRate(); break;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
        default: break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
        // Only the contents of render targets are lost here: picture_ is still good, and
        // prescaled_ is drawn again from it.
        prescaledStale_ = true;
        repaint_ = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        // After a device reset no texture can be used; the next present() creates them again and
        // uploads the picture.
        destroyTextures();
        repaint_ = true;
        break;
    default: break;
    }
}

void SdlVideo::readRefreshRate() {
    // Assumed when the display does not tell its rate. At 60 Hz the interval comes to 0.9 / 60 s,
    // or 15 ms, against a refresh of 16.7 ms.
    int hz = 60;
    SDL_DisplayMode mode{};
    const int index = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0) hz = mode.refresh_rate;
    // A little under one refresh, so that a frame finished just early is not held back a whole one.
    presentInterval_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(0.9 / hz));
}

bool SdlVideo::presentPending(const Display& display) const {
    if (renderer_ == nullptr) return false;
    // The last condition brings the one present that removes an expired status from the picture.
    // That present clears statusOverPicture_, after which statusExpires() is again the far future
    // and nothing stays pending.
    return repaint_ || display.pictureVersion() != presentedVersion_ || Clock::now() >= statusExpires();
}

void SdlVideo::setStatus(const std::string& status, bool news, Clock::time_point now) {
    // News restarts the display time even when the words are the same. Without news, an unchanged
    // text returns early and causes no repaint.
    if (news) statusChanged_ = now;
    if (status == status_ && !news) return;
    status_ = status;
    // Marked outside full screen too, so that the texture is redrawn with the new words once full
    // screen needs it.
    statusStale_ = true;
    if (fullScreen()) repaint_ = true;
}

SdlVideo::Clock::time_point SdlVideo::statusExpires() const {
    // The far future means that there is nothing to remove; waitForEvents takes the minimum with
    // it and so can wait without a limit. statusOverPicture_ tells how the last full-screen
    // present placed the status.
    if (!statusOverPicture_ || !fullScreen()) return Clock::time_point::max();
    return statusChanged_ + kStatusOverPicture;
}

void SdlVideo::drawStatus(int outW, int outH, const Rect& picture, Clock::time_point now) {
    const int scale = statusScale(outH);
    const StatusPlace place = placeStatus(outW, outH, picture, scale);
    // Cleared before the early return, so an expired or empty status does not leave an expiry in
    // the past, which would keep presentPending() true. A status in the margin has no time limit.
    statusOverPicture_ = false;
    if (status_.empty() || (place.overPicture && now >= statusChanged_ + kStatusOverPicture)) return;
    statusOverPicture_ = place.overPicture;
    // The image depends on the words, the scale and the line length; a mere change of position
    // reuses the texture.
    if (statusStale_ || statusScale_ != scale || statusColumns_ != place.columns) {
        if (statusTexture_ != nullptr) SDL_DestroyTexture(statusTexture_);
        statusTexture_ = nullptr;
        const StatusImage image = hosts::drawStatus(status_, place.columns, scale);
        if (image.width > 0) {
            statusTexture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
            if (statusTexture_ != nullptr) {
                // Without blending the band's alpha would be ignored and it would cover the
                // picture completely.
                SDL_SetTextureBlendMode(statusTexture_, SDL_BLENDMODE_BLEND);
                SDL_UpdateTexture(statusTexture_, nullptr, image.argb.data(), image.width * 4);
            }
        }
        statusWidth_ = image.width;
        statusHeight_ = image.height;
        statusScale_ = scale;
        statusColumns_ = place.columns;
        statusStale_ = false;
    }
    if (statusTexture_ == nullptr) return;
    const SDL_Rect to{place.x, place.y, statusWidth_, statusHeight_};
    SDL_RenderCopy(renderer_, statusTexture_, nullptr, &to);
}

// Must run while the renderer still exists. The flags and sizes are reset with the pointers, so
// the next present() rebuilds everything instead of trusting what it recorded about textures that
// are gone.
void SdlVideo::destroyTextures() {
    if (statusTexture_ != nullptr) SDL_DestroyTexture(statusTexture_);
    statusTexture_ = nullptr;
    statusStale_ = true;
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    prescaled_ = nullptr;
    picture_ = nullptr;
    pictureWidth_ = pictureHeight_ = 0;
    uploaded_ = false;
    prescaledStale_ = true;
}

void SdlVideo::present(const Display& display, Clock::time_point now) {
    // This one value is recorded for both the upload and the present, so a later change of version
    // makes presentPending() true again.
    const std::uint64_t version = display.pictureVersion();
    const Picture pic = display.picture();

    // Clears the whole output, margins included. With no graphics picture to draw, this black is
    // what the window shows.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const Rect dst = letterbox43(outW, outH);

    if (pic.graphics && pic.pixels != nullptr && pic.width > 0 && pic.height > 0 && dst.w > 0 && dst.h > 0) {
        // The texture's size is fixed at creation, so a picture of another size needs a new one,
        // and the enlarged copy made from the old one goes with it.
        if (picture_ == nullptr || pic.width != pictureWidth_ || pic.height != pictureHeight_) {
            destroyTextures();
            picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pic.width, pic.height);
            if (picture_ != nullptr) {
                // The first enlargement, into prescaled_, repeats pixels and keeps their edges
                // sharp; the second, to the window's size, is smoothed. Smoothing from the small
                // picture directly would blur it much more.
                SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
                pictureWidth_ = pic.width;
                pictureHeight_ = pic.height;
            }
        }
        // Repaints with an unchanged version reuse the texture. If locking fails, uploaded_ and
        // uploadedVersion_ stay as they were and the next present tries again.
        if (picture_ != nullptr && (!uploaded_ || version != uploadedVersion_)) {
            void* texels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(picture_, nullptr, &texels, &pitch) == 0) {
                // The palette is converted once per upload, not per pixel: r = 0xAA, g = 0x55, b =
                // 0 becomes 0xFFAA5500. The mask with 15 below keeps each index inside these 16
                // entries.
                std::array<std::uint32_t, 16> argb{};
                for (std::size_t i = 0; i < argb.size(); ++i) {
                    const Rgb c = pic.palette[i];
                    argb[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 | std::uint32_t{c.b};
                }
                // The pitch is in bytes and may be more than width * 4, so rows are stepped by it,
                // while the source rows lie directly one after another.
                auto* rowBytes = static_cast<unsigned char*>(texels);
                const auto width = static_cast<std::size_t>(pic.width);
                for (int y = 0; y < pic.height; ++y) {
                    auto* row = reinterpret_cast<std::uint32_t*>(rowBytes);
                    const std::uint8_t* src = pic.pixels + static_cast<std::size_t>(y) * width;
                    for (std::size_t x = 0; x < width; ++x) row[x] = argb[src[x] & 15u];
                    rowBytes += pitch;
                }
                SDL_UnlockTexture(picture_);
                uploaded_ = true;
                uploadedVersion_ = version;
                prescaledStale_ = true;
            }
        }

        const Factors f = prescaleFactors(pic.width, pic.height, dst.w, dst.h, maxTextureWidth_, maxTextureHeight_);
        // Resizing the window can change the factors, and the old texture then has the wrong size.
        if (prescaled_ != nullptr && !(f == prescaledFactors_)) {
            SDL_DestroyTexture(prescaled_);
            prescaled_ = nullptr;
        }
        if (prescaled_ == nullptr && picture_ != nullptr) {
            prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, pic.width * f.x,
                                           pic.height * f.y);
            if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
            prescaledFactors_ = f;
            prescaledStale_ = true;
        }
        const SDL_Rect to{dst.x, dst.y, dst.w, dst.h};
        if (prescaled_ != nullptr) {
            // The target must be set back to the window afterwards, or the following copy would
            // not reach it. If it cannot be set, the texture stays marked stale for the next
            // present.
            if (prescaledStale_ && SDL_SetRenderTarget(renderer_, prescaled_) == 0) {
                SDL_RenderCopy(renderer_, picture_, nullptr, nullptr);
                SDL_SetRenderTarget(renderer_, nullptr);
                prescaledStale_ = false;
            }
            SDL_RenderCopy(renderer_, prescaled_, nullptr, &to);
        } else if (picture_ != nullptr) {
            SDL_RenderCopy(renderer_, picture_, nullptr, &to);  // blocky, but still a picture
        }
    }
    // Drawn after the picture, which would otherwise cover a status placed over it.
    if (fullScreen()) drawStatus(outW, outH, dst, now);
    SDL_RenderPresent(renderer_);
    presentedVersion_ = version;
    ++presented_;
    repaint_ = false;
    // Counted from the time passed in, not from the end of drawing, so the time spent here does
    // not lengthen the interval.
    nextPresent_ = now + presentInterval_;
}

}  // namespace hosts::sdl
