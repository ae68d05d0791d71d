// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window host: the picture in a resizable SDL window, keys from the keyboard, the speaker
// through the sound card, and program time kept in step with the wall clock.
#include <chrono>
#include <ctime>
#include <functional>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pc/host.h"
#include "hosts/files/recorder.h"
#include "hosts/core/time_map.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace hosts {

namespace sdl {

// What a key-down event means to the program.
enum class KeyDownAction {
    ignore,            // not a key the PC would report, or one that arrives as text input instead
    deliver,           // hand `key` to the keyboard buffer
    toggleFullScreen,  // Alt+Enter: the window's business, not the program's
    screenshot,        // Print Screen, F12: the picture on view saved as a PNG
    record,            // Shift+F12: a recording of what is on view starts or stops
    pause,             // Pause: the program stands still until the next key
};

struct KeyDownResult {
    KeyDownAction action = KeyDownAction::ignore;
    Key key{};
    friend bool operator==(const KeyDownResult&, const KeyDownResult&) = default;
};

// An SDL key-down (SDL_Keycode, SDL_Keymod bits) as the PC's keyboard would have reported it,
// through the keyboard table of every host. Keys that type a character are ignored here unless
// Ctrl or Alt is held: they arrive as text, already in the user's layout.
KeyDownResult mapKeyDown(std::int32_t keycode, std::uint16_t modifiers);

// Typed text (UTF-8, as in SDL_TEXTINPUT) as code page 437 key presses. Characters that code
// page 437 lacks, control characters (they come as key-down events) and broken bytes are dropped.
std::vector<Key> keysFromText(std::string_view utf8);

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The largest 4:3 rectangle centred in an output of this size: where the monitor's picture goes.
Rect letterbox43(int outputWidth, int outputHeight);

struct Factors {
    int x = 1, y = 1;
    friend bool operator==(const Factors&, const Factors&) = default;
};

// Integer factors of the nearest-neighbour prescale: the smallest that make the source at
// least as large as the destination on each axis, so the final linear pass only shrinks.
// A positive maxWidth/maxHeight (the renderer's texture limit) caps the prescaled size.
Factors prescaleFactors(int srcWidth, int srcHeight, int dstWidth, int dstHeight,
                        int maxWidth = 0, int maxHeight = 0);

// The speaker's square wave, one channel of signed 16-bit samples. The phase carries over from
// one buffer to the next and across changes of pitch, so that a new note does not click.
class SquareWave {
public:
    SquareWave(int sampleRate, std::int16_t level);
    // Fills `out` with a tone of hz; 0, negative or above half the sample rate is silence.
    void fill(std::span<std::int16_t> out, int hz);
    int sampleRate() const { return rate_; }

private:
    int rate_;
    std::int16_t level_;
    std::int64_t position_ = 0;  // where the wave is within its period, a period being rate_ long
};

// The file a screenshot goes to: the program's name, the date and the time, and a number when a
// file of that name exists already (exists(name) tells).
// What the window's title says when a screenshot could not be saved: the file and the system's
// reason (writePng's "FILE: reason"), the reason cut short so that the title stays readable.
// `what` names what could not be saved: "l'immagine", "la registrazione".
std::string screenshotFailure(const std::string& name, const std::string& error, const std::string& what = "l'immagine");

// `extension` is "png" for a screenshot and "gif" for a recording.
std::string screenshotName(const std::string& program, const std::tm& when, const std::function<bool(const std::string&)>& exists,
                           const std::string& extension = "png");

// What the window's title says while a recording runs: the seconds of program time it holds.
std::string recordingTitle(Micros recorded);

}  // namespace sdl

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
    SDL_Window* window() const { return window_; }
    // Program time now, by the wall clock.
    Micros programNow() const;
    // Pictures put on the window so far (for the figures of bench/window_pace.sh).
    std::uint64_t presented() const { return presented_; }

private:
    using Clock = std::chrono::steady_clock;
    struct Speaker;

    void openAudio();
    void closeEverything();
    void readRefreshRate();
    void destroyTextures();

    void pauseUntilAKey();
    void saveScreenshot();
    // Shift+F12: starts a recording, or ends the one that runs, at program time now.
    void toggleRecording();
    void endRecording(Micros at);
    // Program time now, within what the machine is doing: the call that passes time from
    // `from_` to `to_`, or the wait for a key from `from_` on.
    Micros programNowWithin() const;
    // What is on view has stood up to program time `until`.
    void recordUpTo(Micros until);
    std::string programName() const;
    // PROGRAM-DATE-TIME.extension in the current folder, not yet taken by a file.
    std::string freshName(const char* extension) const;
    void showTitle();
    bool presentPending() const;
    void present(Clock::time_point now);
    // Handles events as they come until `deadline`, presenting when due; with stopOnKey it returns
    // as soon as a key has been accepted. Returns whether one was.
    bool runUntil(Clock::time_point deadline, bool stopOnKey);
    void drainEvents();
    void handle(const SDL_Event& event);
    void offer(Key key);

    std::string title_;
    const Display* display_ = nullptr;
    KeySink* keys_ = nullptr;
    TimeMap time_;
    bool paused_ = false;
    std::string notice_;               // said in the title for a while (where a screenshot went)
    Clock::time_point noticeUntil_{};

    std::unique_ptr<Recorder> recorder_;  // while Shift+F12 records
    std::string recordingName_;
    Micros pausedAt_ = 0;                 // program time when the pause began
    Clock::time_point nextTitle_{};       // when the seconds recorded change in the title
    Micros from_ = 0, to_ = 0;

    bool triedOpening_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int maxTextureWidth_ = 0, maxTextureHeight_ = 0;

    SDL_Texture* picture_ = nullptr;  // the picture at its own size, one texel per pixel
    int pictureWidth_ = 0, pictureHeight_ = 0;
    SDL_Texture* prescaled_ = nullptr;  // the picture enlarged by whole factors
    sdl::Factors prescaledFactors_{};
    bool prescaledStale_ = true;

    std::uint64_t uploadedVersion_ = 0;
    bool uploaded_ = false;
    std::uint64_t presentedVersion_ = 0;
    bool repaint_ = true;
    Clock::duration presentInterval_{};
    Clock::time_point nextPresent_{};

    bool keyAccepted_ = false;
    bool textOfDeliveredKey_ = false;  // a key with Ctrl or Alt went in by its code: not its text too

    std::unique_ptr<Speaker> speaker_;
    std::uint32_t audioDevice_ = 0;
    bool finished_ = false;
    std::uint64_t presented_ = 0;
};

}  // namespace hosts
