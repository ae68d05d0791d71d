// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The browser host: the picture on the page's canvas, keys from the page's keyboard events,
// the speaker as a WebAudio square wave, and program time kept in step with the page's clock.
// Every wait gives the browser back its thread (Asyncify), so the tab never freezes.
#include <cstdint>
#include <optional>
#include <memory>
#include <vector>

#include "pc/host.h"
#include "hosts/files/gif_encoder.h"
#include "hosts/files/recorder.h"
#include "hosts/core/time_map.h"
#include "hosts/web/link_keys.h"
#include "hosts/web/web_keys.h"

namespace hosts {

class WebHost final : public Host {
public:
    // Program time runs `speed` times as fast as the page's clock (the page's ?speed=).
    explicit WebHost(double speed = 1.0);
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

    // A keydown from the page. Returns what became of it: 0 not the program's, 1 delivered,
    // 2 the program's but dropped (the buffer was full), 3 the full-screen toggle, 4 kept by
    // the host for a pause (Pause, or the key that ends one), 5 a screenshot, 6 Shift+F12 (the
    // page calls toggleGif, once a press and not for the key's repeats).
    int keyDown(const char* key, const char* code, unsigned modifiers);
    // The page asks the program to end, as closing the window does: exit code 0.
    void requestStop() { stopRequested_ = true; }

    // Keys a link types from the start, each at its program time, through the keyboard buffer
    // as typed keys go (a key that finds the buffer full waits for room, never lost). Until the
    // last of them has been taken the keyboard is the link's: the user's keys are dropped.
    void setLinkKeys(std::vector<web::LinkKey> keys);
    std::size_t linkKeysLeft() const { return link_.size() - linkNext_; }

    // Records every key the user gives the program into `recorder`, which outlives the run, as
    // a script for a link (link_keys.h).
    void startRecording(web::KeyRecorder& recorder) { recorder_ = &recorder; }
    // Shift+F12, or the page's button: a recording of what is on view starts, or the one that
    // runs ends and its GIF goes to the page (motograf_web_gif) to be downloaded.
    void toggleGif();
    // Program time recorded so far, in seconds; negative when no recording runs.
    double gifSeconds() const;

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
    // Program time now, within what the machine is doing: the call that passes time from
    // `from_` to `to_`, or the wait for a key from `from_` on.
    Micros programNowWithin() const;
    // What is on view has stood up to program time `until`.
    void gifUpTo(Micros until);
    void endGif(Micros at);

    const Display* display_ = nullptr;
    KeySink* keys_ = nullptr;
    TimeMap time_;              // program time against the page's clock
    double lastYieldMs_ = 0;    // page time at which the browser last had the thread
    std::uint64_t presentedVersion_ = 0;
    bool presentedOnce_ = false;
    std::vector<std::uint32_t> rgba_;  // the picture as the canvas takes it, a word a pixel
    bool keyAccepted_ = false;
    bool stopRequested_ = false;
    bool finished_ = false;
    bool paused_ = false;
    int tone_ = 0;
    std::vector<web::LinkKey> link_;
    std::size_t linkNext_ = 0;
    web::KeyRecorder* recorder_ = nullptr;
    Micros waited_ = 0;                   // program time spent waiting for keys, all told
    std::optional<Micros> waitingSince_;  // program time at which the wait for a key began
    std::unique_ptr<Recorder> gif_;  // while a recording runs
    GifEncoder* gifBytes_ = nullptr;  // its encoder, owned by gif_
    Micros pausedAt_ = 0;
    Micros from_ = 0, to_ = 0;
};

}  // namespace hosts
