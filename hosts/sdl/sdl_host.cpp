// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <iostream>
#include <thread>
#include <utility>

#include "hosts/files/gif_file.h"
#include "hosts/keyboard/pc_keyboard.h"
#include "hosts/files/png_io.h"
#include "pc/cp437.h"

namespace hosts {

namespace sdl {

namespace {

// The window's key codes by the names of the keyboard table (hosts/keyboard/pc_keyboard.h). Letters,
// digits and punctuation are the keys that type them in the user's layout.
struct NameOf {
    SDL_Keycode keycode;
    std::string_view name;
};

constexpr std::array kNamedKeys = {
    NameOf{SDLK_RETURN, "Enter"},   NameOf{SDLK_KP_ENTER, "Enter"}, NameOf{SDLK_ESCAPE, "Esc"},
    NameOf{SDLK_BACKSPACE, "Backspace"}, NameOf{SDLK_TAB, "Tab"}, NameOf{SDLK_SPACE, "Space"},
    NameOf{SDLK_F1, "F1"},          NameOf{SDLK_F2, "F2"},          NameOf{SDLK_F3, "F3"},
    NameOf{SDLK_F4, "F4"},          NameOf{SDLK_F5, "F5"},          NameOf{SDLK_F6, "F6"},
    NameOf{SDLK_F7, "F7"},          NameOf{SDLK_F8, "F8"},          NameOf{SDLK_F9, "F9"},
    NameOf{SDLK_F10, "F10"},        NameOf{SDLK_HOME, "Home"},      NameOf{SDLK_UP, "Up"},
    NameOf{SDLK_PAGEUP, "PgUp"},    NameOf{SDLK_LEFT, "Left"},      NameOf{SDLK_RIGHT, "Right"},
    NameOf{SDLK_END, "End"},        NameOf{SDLK_DOWN, "Down"},      NameOf{SDLK_PAGEDOWN, "PgDn"},
    NameOf{SDLK_INSERT, "Insert"},  NameOf{SDLK_DELETE, "Delete"},  NameOf{SDLK_MINUS, "-"},
    NameOf{SDLK_EQUALS, "="},       NameOf{SDLK_LEFTBRACKET, "["},  NameOf{SDLK_RIGHTBRACKET, "]"},
    NameOf{SDLK_BACKSLASH, "\\"},
};

// With Num Lock off the keypad is a second set of cursor keys; with it on, its digits arrive as text.
constexpr std::array kKeypadKeys = {
    NameOf{SDLK_KP_7, "Home"}, NameOf{SDLK_KP_8, "Up"},    NameOf{SDLK_KP_9, "PgUp"},
    NameOf{SDLK_KP_4, "Left"}, NameOf{SDLK_KP_6, "Right"}, NameOf{SDLK_KP_1, "End"},
    NameOf{SDLK_KP_2, "Down"}, NameOf{SDLK_KP_3, "PgDn"},  NameOf{SDLK_KP_0, "Insert"},
    NameOf{SDLK_KP_PERIOD, "Delete"},
};

std::string nameOf(std::int32_t keycode, std::uint16_t modifiers) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return std::string(1, static_cast<char>(keycode));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return std::string(1, static_cast<char>(keycode));
    for (const auto& k : kNamedKeys)
        if (k.keycode == keycode) return std::string(k.name);
    if ((modifiers & KMOD_NUM) == 0)
        for (const auto& k : kKeypadKeys)
            if (k.keycode == keycode) return std::string(k.name);
    return {};
}

}  // namespace

KeyDownResult mapKeyDown(std::int32_t keycode, std::uint16_t modifiers) {
    const bool alt = (modifiers & KMOD_ALT) != 0;
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    if ((keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && alt) return {KeyDownAction::toggleFullScreen, {}};
    if (keycode == SDLK_PAUSE) return {KeyDownAction::pause, {}};
    if (keycode == SDLK_F12 && (modifiers & KMOD_SHIFT) != 0) return {KeyDownAction::record, {}};
    if (keycode == SDLK_PRINTSCREEN || keycode == SDLK_F12) return {KeyDownAction::screenshot, {}};
    const std::string name = nameOf(keycode, modifiers);
    if (name.empty()) return {};
    // A key that types a character comes as text in the user's layout; Ctrl with Alt is how
    // some systems send AltGr, which types characters too.
    if (pckeys::typesCharacter(name) && (!(ctrl || alt) || (ctrl && alt))) return {};
    unsigned held = 0;
    if ((modifiers & KMOD_SHIFT) != 0) held |= pckeys::kShift;
    if (ctrl) held |= pckeys::kCtrl;
    if (alt) held |= pckeys::kAlt;
    const auto key = pckeys::biosCode(name, held);
    if (!key) return {};
    return {KeyDownAction::deliver, *key};
}

std::vector<Key> keysFromText(std::string_view utf8) {
    std::vector<Key> keys;
    while (!utf8.empty()) {
        const auto c = pc::cp437::nextUtf8(utf8);
        if (!c) {
            utf8.remove_prefix(1);  // a broken byte: skip it and read on
            continue;
        }
        if (*c < 0x20 || *c == 0x7F) continue;
        if (const auto b = pc::cp437::fromUnicode(*c)) keys.push_back(Key{*b, 0});
    }
    return keys;
}

Rect letterbox43(int outputWidth, int outputHeight) {
    if (outputWidth <= 0 || outputHeight <= 0) return {};
    // 64-bit products: a window is never that large, but the arithmetic should not care.
    const std::int64_t w = outputWidth, h = outputHeight;
    Rect r;
    if (w * 3 >= h * 4) {
        r.h = outputHeight;
        r.w = static_cast<int>(h * 4 / 3);
    } else {
        r.w = outputWidth;
        r.h = static_cast<int>(w * 3 / 4);
    }
    r.x = (outputWidth - r.w) / 2;
    r.y = (outputHeight - r.h) / 2;
    return r;
}

Factors prescaleFactors(int srcWidth, int srcHeight, int dstWidth, int dstHeight, int maxWidth,
                        int maxHeight) {
    const auto factor = [](int src, int dst, int max) {
        if (src <= 0 || dst <= src) return 1;
        int f = dst / src + (dst % src != 0 ? 1 : 0);
        if (max > 0 && f > max / src) f = std::max(1, max / src);
        return f;
    };
    return {factor(srcWidth, dstWidth, maxWidth), factor(srcHeight, dstHeight, maxHeight)};
}

SquareWave::SquareWave(int sampleRate, std::int16_t level)
    : rate_(std::max(1, sampleRate)), level_(level) {}

void SquareWave::fill(std::span<std::int16_t> out, int hz) {
    // Audible only below half the sample rate; above it the wave would fold back as a false pitch.
    if (hz <= 0 || static_cast<std::int64_t>(hz) * 2 > rate_) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        position_ = 0;
        return;
    }
    // position_ counts in 1/rate of a period per hz: one period is `rate_` units and each sample
    // moves it by hz, so the period is exactly rate/hz samples on average with no drift.
    const auto high = level_;
    const auto low = static_cast<std::int16_t>(-level_);
    for (auto& s : out) {
        s = position_ * 2 < rate_ ? high : low;
        position_ += hz;
        if (position_ >= rate_) position_ -= rate_;
    }
}

std::string screenshotFailure(const std::string& name, const std::string& error, const std::string& what) {
    constexpr std::size_t kLongest = 40;
    std::string why = error;
    if (why.rfind(name + ": ", 0) == 0) why.erase(0, name.size() + 2);
    if (why.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(why[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        why = why.substr(0, cut) + "...";
    }
    return "impossibile salvare " + what + " " + name + (why.empty() ? "" : ": " + why);
}

std::string screenshotName(const std::string& program, const std::tm& when,
                           const std::function<bool(const std::string&)>& exists, const std::string& extension) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when);
    const std::string base = program + "-" + stamp;
    std::string name = base + "." + extension;
    for (int n = 2; exists(name); ++n) name = base + "-" + std::to_string(n) + "." + extension;
    return name;
}

std::string recordingTitle(Micros recorded) {
    return "\u25CF REC " + std::to_string(std::max<Micros>(recorded, 0) / 1'000'000) + " s";
}

}  // namespace sdl

namespace {

using namespace std::chrono_literals;

// Square waves are harsh: about an eighth of full scale is loud enough.
constexpr std::int16_t kToneLevel = 4000;
constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 960;
// An idle poll before there is a window (no keys can come) waits this long between looks.
constexpr auto kIdleWait = 5ms;
// Further behind the wall clock than this, program time stops trying to catch up.
constexpr auto kForgivenLag = 100ms;

// Sound and display libraries report a missing card or display on standard error on their own;
// the program keeps quiet about it, so their output goes nowhere while SDL asks them.
class QuietStderr {
public:
    QuietStderr() {
        std::fflush(stderr);
        saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        if (saved_ < 0) return;
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            ::dup2(null, STDERR_FILENO);
            ::close(null);
        }
    }
    ~QuietStderr() {
        if (saved_ < 0) return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

void discardLog(void*, int, SDL_LogPriority, const char*) {}

// Whether SDL_VIDEODRIVER (possibly a comma-separated list) names this driver.
bool environmentNames(const char* driver) {
    const char* env = std::getenv("SDL_VIDEODRIVER");
    if (env == nullptr || driver == nullptr) return false;
    std::string_view list = env;
    const std::string_view want = driver;
    while (!list.empty()) {
        const auto comma = list.find(',');
        std::string_view item = list.substr(0, comma);
        if (item.size() == want.size() &&
            std::equal(item.begin(), item.end(), want.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            }))
            return true;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return false;
}

bool isInvisibleDriver(const char* driver) {
    return driver != nullptr &&
           (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// An OpenGL "accelerated" renderer that Mesa draws on the CPU (no GPU, a virtual machine, Xvfb)
// spends several cores on what SDL's own software renderer does on a fraction of one.
bool rasterisedOnTheCpu(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned);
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

struct SdlHost::Speaker {
    std::atomic<int> hz{0};
    sdl::SquareWave wave{48000, kToneLevel};  // only the audio thread touches it once playing

    static void callback(void* self, Uint8* stream, int len) {
        auto& speaker = *static_cast<Speaker*>(self);
        const int hz = speaker.hz.load(std::memory_order_relaxed);
        std::array<std::int16_t, 256> chunk{};
        auto bytes = static_cast<std::size_t>(std::max(len, 0));
        while (bytes > 0) {
            const std::size_t n = std::min(chunk.size(), bytes / sizeof(std::int16_t));
            if (n == 0) {  // an odd trailing byte, which a 16-bit format never leaves
                std::memset(stream, 0, bytes);
                break;
            }
            speaker.wave.fill(std::span(chunk.data(), n), hz);
            std::memcpy(stream, chunk.data(), n * sizeof(std::int16_t));
            stream += n * sizeof(std::int16_t);
            bytes -= n * sizeof(std::int16_t);
        }
    }
};

SdlHost::SdlHost(std::string title, double speed)
    : title_(std::move(title)), time_(speed), speaker_(std::make_unique<Speaker>()) {}

SdlHost::~SdlHost() { closeEverything(); }

void SdlHost::attach(const Display& display, KeySink& keys) {
    display_ = &display;
    keys_ = &keys;
    time_.start(Clock::now());
}

bool SdlHost::openGraphics() {
    if (window_ != nullptr) return true;
    if (triedOpening_) return false;
    triedOpening_ = true;

    SDL_LogSetOutputFunction(&discardLog, nullptr);
    // Everything that talks to the display and sound libraries, which may complain on their own.
    QuietStderr quiet;
    // Ctrl+C in the terminal should end the program as it ends any other, not become a
    // window-close that waits for the next event pump.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Presents are paced here; a vsynced present would stall the program's clock.
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // A software renderer draws straight into the window's shared-memory image, not
    // through yet another GL layer.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (isInvisibleDriver(driver) && !environmentNames(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }

    int width = kDefaultWidth, height = kDefaultHeight;
    SDL_Rect usable{};
    // An invisible driver's made-up screen size has nothing to fit.
    if (!isInvisibleDriver(driver) && SDL_GetDisplayUsableBounds(0, &usable) == 0 &&
        usable.w > 0 && usable.h > 0 &&
        (usable.w < width || usable.h < height)) {
        // A small desktop: the largest 4:3 window that leaves room for the frame.
        const sdl::Rect fit = sdl::letterbox43(usable.w * 9 / 10, usable.h * 9 / 10);
        width = std::max(fit.w, 320);
        height = std::max(fit.h, 240);
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               width, height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ != nullptr) {
        renderer_ = SDL_CreateRenderer(window_, -1,
                                       SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_ != nullptr && rasterisedOnTheCpu(renderer_)) {
            SDL_DestroyRenderer(renderer_);
            renderer_ = nullptr;
        }
        if (renderer_ == nullptr) {
            renderer_ = SDL_CreateRenderer(window_, -1,
                                           SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
        }
    }
    if (renderer_ == nullptr) {
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }

    SDL_SetWindowMinimumSize(window_, 320, 240);
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0) {
        maxTextureWidth_ = info.max_texture_width;
        maxTextureHeight_ = info.max_texture_height;
    }
    // Only keys, text and the window's own events matter; the rest would only wake us up.
    for (const Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                              SDL_MOUSEWHEEL, SDL_KEYUP, SDL_TEXTEDITING, SDL_FINGERDOWN,
                              SDL_FINGERUP, SDL_FINGERMOTION, SDL_MULTIGESTURE})
        SDL_EventState(type, SDL_IGNORE);
    SDL_StartTextInput();
    readRefreshRate();
    repaint_ = true;
    nextPresent_ = Clock::now();
    openAudio();
    return true;
}

void SdlHost::openAudio() {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    SDL_AudioSpec want{};
    want.freq = 48000;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;  // about 10 ms: a short note should not wait for a long buffer
    want.callback = &Speaker::callback;
    want.userdata = speaker_.get();
    SDL_AudioSpec have{};
    audioDevice_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audioDevice_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    speaker_->wave = sdl::SquareWave(have.freq, kToneLevel);
    SDL_PauseAudioDevice(audioDevice_, 0);
}

void SdlHost::setTone(int hz) { speaker_->hz.store(std::max(hz, 0), std::memory_order_relaxed); }

void SdlHost::readRefreshRate() {
    int hz = 60;
    SDL_DisplayMode mode{};
    const int index = window_ != nullptr ? SDL_GetWindowDisplayIndex(window_) : 0;
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        hz = mode.refresh_rate;
    // A little under one refresh, so that a frame finished just early is not held back a whole one.
    presentInterval_ = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(0.9 / hz));
}

Micros SdlHost::programNow() const { return time_.programAt(Clock::now()); }

void SdlHost::showTitle() {
    if (window_ == nullptr) return;
    std::string t = title_;
    if (recorder_) {
        const Micros now = paused_ ? pausedAt_ : programNowWithin();
        t += " - " + sdl::recordingTitle(now - recorder_->start());
        // The seconds change on the second of program time.
        const Micros next = 1'000'000 - (now - recorder_->start()) % 1'000'000;
        nextTitle_ = Clock::now() + std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(next) / time_.speed()) + 1);
    }
    if (paused_) t += " - in pausa (un tasto per riprendere)";
    if (!notice_.empty()) t += " - " + notice_;
    SDL_SetWindowTitle(window_, t.c_str());
}

std::string SdlHost::programName() const {
    std::string program = title_;
    std::transform(program.begin(), program.end(), program.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return program;
}

Micros SdlHost::programNowWithin() const { return std::clamp(programNow(), from_, std::max(from_, to_)); }

void SdlHost::recordUpTo(Micros until) {
    if (recorder_ && display_ != nullptr) recorder_->observe(display_->picture(), display_->pictureVersion(), until);
}

std::string SdlHost::freshName(const char* extension) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return sdl::screenshotName(programName(), local, [](const std::string& f) {
        std::error_code ec;
        return std::filesystem::exists(f, ec);
    }, extension);
}

void SdlHost::toggleRecording() {
    if (display_ == nullptr) return;
    if (recorder_) {
        endRecording(programNowWithin());
        return;
    }
    const std::string program = programName();
    const std::string name = freshName("gif");
    std::string error;
    // Encoded on a thread of its own, so that the window keeps its pace.
    auto sink = openGifFile(name, true, error);
    if (!sink) {
        notice_ = sdl::screenshotFailure(name, error, "la registrazione");
        noticeUntil_ = Clock::now() + 4s;
        std::cerr << program << ": cannot record " << error << "\n";
    } else {
        recorder_ = std::make_unique<Recorder>(std::move(sink), programNowWithin());
        recordingName_ = name;
        notice_.clear();
    }
    showTitle();
}

void SdlHost::endRecording(Micros at) {
    if (!recorder_) return;
    std::string error;
    const Micros length = std::max<Micros>(at - recorder_->start(), 0);
    const bool ok = recorder_->finish(display_->picture(), display_->pictureVersion(), at, error);
    recorder_.reset();
    if (ok) {
        notice_ = "registrazione salvata in " + recordingName_ + " (" + std::to_string((length + 500'000) / 1'000'000) + " s)";
    } else {
        notice_ = sdl::screenshotFailure(recordingName_, error, "la registrazione");
        std::cerr << programName() << ": cannot save the recording " << error << "\n";
    }
    noticeUntil_ = Clock::now() + 4s;
    showTitle();
}

void SdlHost::saveScreenshot() {
    const std::string program = programName();
    const std::string name = freshName("png");
    std::string error;
    if (writePng(name, display_->picture(), error)) {
        notice_ = "immagine salvata in " + name;
    } else {
        notice_ = sdl::screenshotFailure(name, error);
        std::cerr << program << ": cannot save the screenshot " << error << "\n";
    }
    noticeUntil_ = Clock::now() + 4s;
    showTitle();
}

void SdlHost::pauseUntilAKey() {
    // As the old PC's Pause key did: the program stands still, and the next key only resumes it.
    const auto start = Clock::now();
    const int tone = speaker_->hz.exchange(0);
    pausedAt_ = programNowWithin();
    paused_ = true;
    showTitle();
    for (;;) {
        if (presentPending()) present(Clock::now());
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            std::this_thread::sleep_for(10ms);
            continue;
        }
        if (event.type == SDL_QUIT) throw ProgramExit{0};
        if (event.type == SDL_WINDOWEVENT) {
            handle(event);  // close ends the program; expose and resize repaint
            continue;
        }
        if (event.type == SDL_KEYDOWN && event.key.repeat == 0 && event.key.keysym.sym != SDLK_PAUSE &&
            !(event.key.keysym.sym >= SDLK_LCTRL && event.key.keysym.sym <= SDLK_RGUI))
            break;
    }
    // The key that resumed may also have typed a character: it is not the program's either.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
    paused_ = false;
    time_.standStill(Clock::now() - start);
    speaker_->hz.store(tone);
    showTitle();
}

bool SdlHost::presentPending() const {
    if (renderer_ == nullptr || display_ == nullptr) return false;
    return repaint_ || display_->pictureVersion() != presentedVersion_;
}

void SdlHost::destroyTextures() {
    if (prescaled_ != nullptr) SDL_DestroyTexture(prescaled_);
    if (picture_ != nullptr) SDL_DestroyTexture(picture_);
    prescaled_ = nullptr;
    picture_ = nullptr;
    pictureWidth_ = pictureHeight_ = 0;
    uploaded_ = false;
    prescaledStale_ = true;
}

void SdlHost::present(Clock::time_point now) {
    const std::uint64_t version = display_->pictureVersion();
    const Picture pic = display_->picture();

    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);

    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    const sdl::Rect dst = sdl::letterbox43(outW, outH);

    if (pic.graphics && pic.pixels != nullptr && pic.width > 0 && pic.height > 0 && dst.w > 0 &&
        dst.h > 0) {
        if (picture_ == nullptr || pic.width != pictureWidth_ || pic.height != pictureHeight_) {
            destroyTextures();
            picture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, pic.width, pic.height);
            if (picture_ != nullptr) {
                SDL_SetTextureScaleMode(picture_, SDL_ScaleModeNearest);
                pictureWidth_ = pic.width;
                pictureHeight_ = pic.height;
            }
        }
        if (picture_ != nullptr && (!uploaded_ || version != uploadedVersion_)) {
            void* texels = nullptr;
            int pitch = 0;
            if (SDL_LockTexture(picture_, nullptr, &texels, &pitch) == 0) {
                std::array<std::uint32_t, 16> argb{};
                for (std::size_t i = 0; i < argb.size(); ++i) {
                    const Rgb c = pic.palette[i];
                    argb[i] = 0xFF000000u | std::uint32_t{c.r} << 16 | std::uint32_t{c.g} << 8 |
                              std::uint32_t{c.b};
                }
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

        const sdl::Factors f = sdl::prescaleFactors(pic.width, pic.height, dst.w, dst.h,
                                                    maxTextureWidth_, maxTextureHeight_);
        if (prescaled_ != nullptr && !(f == prescaledFactors_)) {
            SDL_DestroyTexture(prescaled_);
            prescaled_ = nullptr;
        }
        if (prescaled_ == nullptr && picture_ != nullptr) {
            prescaled_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_TARGET, pic.width * f.x,
                                           pic.height * f.y);
            if (prescaled_ != nullptr) SDL_SetTextureScaleMode(prescaled_, SDL_ScaleModeLinear);
            prescaledFactors_ = f;
            prescaledStale_ = true;
        }
        const SDL_Rect to{dst.x, dst.y, dst.w, dst.h};
        if (prescaled_ != nullptr) {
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
    SDL_RenderPresent(renderer_);
    presentedVersion_ = version;
    ++presented_;
    repaint_ = false;
    nextPresent_ = now + presentInterval_;
}

void SdlHost::offer(Key key) {
    // A full buffer drops the key, as the PC's keyboard interrupt did.
    if (keys_ != nullptr && keys_->offerKey(key)) keyAccepted_ = true;
}

void SdlHost::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw ProgramExit{0};
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: throw ProgramExit{0};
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
        prescaledStale_ = true;
        repaint_ = true;
        break;
    case SDL_RENDER_DEVICE_RESET:
        destroyTextures();
        repaint_ = true;
        break;
    case SDL_TEXTINPUT:
        // Some systems also type the letter of Alt+B: the program had its code already.
        if (textOfDeliveredKey_) {
            textOfDeliveredKey_ = false;
            break;
        }
        for (const Key k : sdl::keysFromText(event.text.text)) offer(k);
        break;
    case SDL_KEYDOWN: {
        const auto r = sdl::mapKeyDown(event.key.keysym.sym, event.key.keysym.mod);
        textOfDeliveredKey_ = false;
        if (r.action == sdl::KeyDownAction::deliver) {
            offer(r.key);
            textOfDeliveredKey_ = (event.key.keysym.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        } else if (r.action == sdl::KeyDownAction::pause && event.key.repeat == 0) {
            pauseUntilAKey();
        } else if (r.action == sdl::KeyDownAction::screenshot && event.key.repeat == 0) {
            saveScreenshot();
        } else if (r.action == sdl::KeyDownAction::record && event.key.repeat == 0) {
            toggleRecording();
        } else if (r.action == sdl::KeyDownAction::toggleFullScreen && event.key.repeat == 0 &&
                   window_ != nullptr) {
            const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
            SDL_SetWindowFullscreen(window_, full ? 0u : Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP});
            repaint_ = true;
        }
        break;
    }
    default: break;
    }
}

void SdlHost::drainEvents() {
    if (window_ == nullptr) return;
    if (!notice_.empty() && Clock::now() >= noticeUntil_) {
        notice_.clear();
        showTitle();
    }
    // Not SDL_PollEvent: it stops at a marker of its own, which a ProgramExit thrown from an
    // earlier drain may have left in the queue, and would then hide the events behind it.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

bool SdlHost::runUntil(Clock::time_point deadline, bool stopOnKey) {
    keyAccepted_ = false;
    drainEvents();
    for (;;) {
        auto now = Clock::now();
        if (!notice_.empty() && now >= noticeUntil_) {
            notice_.clear();
            showTitle();
        }
        if (recorder_ && now >= nextTitle_) showTitle();
        if (presentPending() && now >= nextPresent_) {
            present(now);
            now = Clock::now();
        }
        if (stopOnKey && keyAccepted_) return true;
        if (now >= deadline) return keyAccepted_;

        auto until = deadline;
        if (presentPending()) until = std::min(until, nextPresent_);
        if (!notice_.empty()) until = std::min(until, noticeUntil_);  // the title has to change back
        if (recorder_) until = std::min(until, nextTitle_);           // and count the seconds recorded
        SDL_Event event;
        if (until == Clock::time_point::max()) {
            if (SDL_WaitEvent(&event) != 0) {
                handle(event);
                drainEvents();
            } else {
                std::this_thread::sleep_for(10ms);  // SDL cannot wait: do not spin on it
            }
            continue;
        }
        const auto wait = until - now;
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
        if (ms >= 1) {
            if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(ms, 1 << 30))) !=
                0) {
                handle(event);
                drainEvents();
            }
        } else {
            std::this_thread::sleep_for(wait);
        }
    }
}

// A recording is fed as program time passes, with the picture that stood meanwhile, as the
// headless host feeds it: what the window happened to present does not matter.

void SdlHost::deliverKeys(Micros now) {
    from_ = to_ = now;
    drainEvents();
}

void SdlHost::passTime(Micros from, Micros to) {
    from_ = from;
    to_ = to;
    time_.forgiveLag(to, Clock::now(), kForgivenLag);
    if (window_ == nullptr)
        std::this_thread::sleep_until(time_.realAt(to));  // before InitGraph: nothing to show or read
    else
        runUntil(time_.realAt(to), false);
    recordUpTo(to);
    from_ = to;
}

Micros SdlHost::waitForKey(Micros now) {
    // The keyboard comes with the window: a key asked for on the text screen, before InitGraph,
    // opens it (black, as the text screen is shown). With no display no key can ever come.
    if (window_ == nullptr && !openGraphics()) throw ProgramExit{1};
    from_ = now;
    to_ = std::numeric_limits<Micros>::max();
    runUntil(Clock::time_point::max(), true);
    const Micros t = std::max(now, programNow());
    recordUpTo(t);
    from_ = to_ = t;
    return t;
}

Micros SdlHost::nothingPressed(Micros now, bool idle) {
    keyAccepted_ = false;
    from_ = to_ = now;
    drainEvents();
    if (!idle) return now;
    // Only waiting: nothing will change until a key comes, so the window sleeps on its events
    // (presenting and the title's notices keep their own deadlines meanwhile).
    to_ = std::numeric_limits<Micros>::max();
    if (window_ == nullptr) {
        std::this_thread::sleep_for(kIdleWait);
    } else if (!keyAccepted_) {
        runUntil(Clock::time_point::max(), true);
    }
    const Micros t = std::max(now, programNow());
    recordUpTo(t);
    from_ = to_ = t;
    return t;
}

void SdlHost::finish(int) {
    // A recording still running ends with the program, and keeps all it recorded.
    endRecording(from_);
    closeEverything();
}

void SdlHost::closeEverything() {
    if (finished_) return;
    finished_ = true;
    recorder_.reset();
    if (audioDevice_ != 0) {
        QuietStderr quiet;
        SDL_CloseAudioDevice(audioDevice_);
        audioDevice_ = 0;
    }
    destroyTextures();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    if (triedOpening_) {
        QuietStderr quiet;
        SDL_Quit();
    }
}

}  // namespace hosts
