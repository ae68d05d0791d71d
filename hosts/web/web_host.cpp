// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/web_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "hosts/web/web_keys.h"

// The page's side of the host, in library.js. motograf_web_wait is the one that gives the
// thread back to the browser: it is listed in ASYNCIFY_IMPORTS.
extern "C" {
double motograf_web_now(void);
int motograf_web_wait(double timeoutMs, int flags, double programTimeMs);
int motograf_web_frame_due(void);
void motograf_web_present(const std::uint8_t* rgba, int width, int height);
void motograf_web_tone(int hz);
void motograf_web_ended(int exitCode);
void motograf_web_status(const char* line, int paused, int recording, double nextMs);
void motograf_web_link_keys(int left);
void motograf_web_outcomes(int ignored, int delivered, int dropped, int fullScreen, int pause, int done);
}

namespace hosts {

namespace {

// Flags of motograf_web_wait.
constexpr int kWakeAtFrame = 1;   // a picture waits to be shown: wake at the display's refresh
constexpr int kWakeOnKey = 2;     // a key ends the wait
constexpr int kWaitingForKey = 4; // the program does nothing but wait for a key

// Further behind the page's clock than this, program time stops trying to catch up.
constexpr double kForgivenLagMs = 100;
// A program that polls without pausing (drawing between looks) still lets the page run this
// often, so that the tab answers and keys can arrive.
constexpr double kLongestBusyMs = 100;

constexpr double kForever = std::numeric_limits<double>::infinity();

WebHost* gCurrent = nullptr;

// The page's clock (performance.now(), in milliseconds) as the time map counts time.
TimeMap::Clock::duration pageSpan(double ms) {
    return std::chrono::duration_cast<TimeMap::Clock::duration>(std::chrono::duration<double, std::milli>(ms));
}
TimeMap::Clock::time_point pageTime(double ms) { return TimeMap::Clock::time_point(pageSpan(ms)); }
TimeMap::Clock::time_point pageNow() { return pageTime(motograf_web_now()); }
double pageMs(TimeMap::Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

}  // namespace

WebHost::WebHost(std::string title, double speed) : core_(std::move(title), speed, files_) {
    gCurrent = this;
    // The page reads what became of its keys by these names.
    motograf_web_outcomes(static_cast<int>(KeyOutcome::ignored), static_cast<int>(KeyOutcome::delivered),
                          static_cast<int>(KeyOutcome::dropped), static_cast<int>(KeyOutcome::fullScreen),
                          static_cast<int>(KeyOutcome::pause), static_cast<int>(KeyOutcome::done));
}

WebHost::~WebHost() {
    if (gCurrent == this) gCurrent = nullptr;
}

WebHost* WebHost::current() { return gCurrent; }

void WebHost::attach(const Display& display, KeySink& keys) {
    display_ = &display;
    keys_ = &keys;
    lastYieldMs_ = motograf_web_now();
    core_.start(pageTime(lastYieldMs_));
}

void WebHost::setTone(int hz) {
    tone_ = std::max(hz, 0);
    motograf_web_tone(tone_);
}

KeyOutcome WebHost::keyDown(const char* key, const char* code, unsigned modifiers, bool repeat) {
    if (finished_ || keys_ == nullptr || display_ == nullptr || key == nullptr || code == nullptr) return KeyOutcome::ignored;
    const KeyMeaning meaning = web::mapKey(key, code, modifiers);
    if (meaning.action == HostAction::none) return KeyOutcome::ignored;
    // A held key repeats the PC's keys, not the host's, and not into a pause.
    if (repeat && (core_.paused() || meaning.action != HostAction::deliver)) return KeyOutcome::done;
    const auto now = pageNow();
    if (core_.key(meaning.action, now) != PauseEffect::none) {
        showStatus();
        return KeyOutcome::pause;
    }
    switch (meaning.action) {
    case HostAction::fullScreen: return KeyOutcome::fullScreen;
    case HostAction::screenshot: core_.screenshot(*display_, now); break;
    case HostAction::record: core_.toggleRecording(*display_, now); break;
    case HostAction::deliver:
        // While a link types, the keyboard is the link's.
        if (linkKeysLeft() > 0) return KeyOutcome::dropped;
        // A full buffer drops the key, as the PC's keyboard interrupt did.
        if (!keys_->offerKey(meaning.key)) return KeyOutcome::dropped;
        keyAccepted_ = true;
        if (linkRecorder_ != nullptr && !linkRecorder_->add(meaning.key, ownTime())) linkRecorder_ = nullptr;  // as long as a link may be
        return KeyOutcome::delivered;
    case HostAction::pause:
    case HostAction::none: break;
    }
    showStatus();
    return KeyOutcome::done;
}

void WebHost::toggleRecording() {
    if (display_ == nullptr || finished_) return;
    core_.toggleRecording(*display_, pageNow());
    showStatus();
}

void WebHost::showStatus() {
    if (finished_) return;
    const auto now = pageNow();
    const auto next = core_.nextStatusChange(now);
    const double nextMs = next == TimeMap::Clock::time_point::max() ? -1.0 : std::max(0.0, pageMs(next) - pageMs(now));
    motograf_web_status(core_.statusLine(now).c_str(), core_.paused() ? 1 : 0, core_.recording() ? 1 : 0, nextMs);
}

void WebHost::setLinkKeys(std::vector<web::LinkKey> keys) {
    link_ = std::move(keys);
    linkNext_ = 0;
    motograf_web_link_keys(static_cast<int>(linkKeysLeft()));
    core_.setLinkTyping(linkKeysLeft() > 0);
    showStatus();
}

void WebHost::offerLinkKeys(Micros now) {
    const std::size_t before = linkNext_;
    while (linkNext_ < link_.size() && link_[linkNext_].time <= now && keys_->offerKey(link_[linkNext_].key)) ++linkNext_;
    if (linkNext_ == before) return;
    motograf_web_link_keys(static_cast<int>(linkKeysLeft()));
    if (linkKeysLeft() == 0) {
        core_.setLinkTyping(false);
        showStatus();
    }
}

Micros WebHost::waitForLinkKey(Micros now) {
    // At the key's own program time, as the headless host gives it, however late the page woke:
    // the run goes exactly as the same script goes there.
    const Micros t = std::max(now, link_[linkNext_].time);
    if (t > now) passTime(now, t);
    offerLinkKeys(t);
    return t;
}

Micros WebHost::ownTime() const {
    return (waitingSince_ ? *waitingSince_ : programNow()) - waited_;
}

Micros WebHost::sleepForKey(Micros now) {
    waitingSince_ = now;
    core_.span(now, std::numeric_limits<Micros>::max());
    sleepUntil(kForever, true, Waiting::forKey, now);
    const Micros t = std::max(now, programNow());
    waited_ += t - now;
    waitingSince_.reset();
    core_.recordUpTo(*display_, t);
    core_.span(t, t);
    return t;
}

// A recording is fed as program time passes, with the picture that stood meanwhile, as in the
// other hosts: what the page happened to paint does not matter.

Micros WebHost::programNow() const {
    return core_.time().programAt(pageNow());
}

bool WebHost::presentPending() const {
    return display_ != nullptr && (!presentedOnce_ || display_->pictureVersion() != presentedVersion_);
}

void WebHost::present() {
    const std::uint64_t version = display_->pictureVersion();
    const Picture pic = display_->picture();
    const auto width = static_cast<std::size_t>(std::max(pic.width, 1));
    const auto height = static_cast<std::size_t>(std::max(pic.height, 1));
    rgba_.resize(width * height);
    // The canvas takes R, G, B, A in memory order: one little-endian word a pixel.
    std::array<std::uint32_t, 16> colour{};
    if (pic.graphics && pic.pixels != nullptr)
        for (std::size_t i = 0; i < colour.size(); ++i)
            colour[i] = 0xFF000000u | std::uint32_t{pic.palette[i].b} << 16 | std::uint32_t{pic.palette[i].g} << 8 |
                        std::uint32_t{pic.palette[i].r};
    else
        colour.fill(0xFF000000u);  // the text screen, which the program never writes on: black
    std::uint32_t* out = rgba_.data();
    if (pic.graphics && pic.pixels != nullptr) {
        const std::uint8_t* in = pic.pixels;
        for (std::size_t n = width * height; n > 0; --n) *out++ = colour[*in++ & 15u];
    } else {
        std::fill(rgba_.begin(), rgba_.end(), colour[0]);
    }
    motograf_web_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), static_cast<int>(width),
                         static_cast<int>(height));
    presentedVersion_ = version;
    presentedOnce_ = true;
}

void WebHost::checkStop() const {
    if (stopRequested_) throw ProgramExit{0};
}

double WebHost::holdWhilePaused(Micros programTime) {
    if (!core_.paused()) return 0;
    if (tone_ != 0) motograf_web_tone(0);
    while (core_.paused()) {
        checkStop();
        if (presentPending() && motograf_web_frame_due() != 0) present();
        motograf_web_wait(-1.0, kWakeOnKey | (presentPending() ? kWakeAtFrame : 0), static_cast<double>(programTime) / 1000.0);
    }
    lastYieldMs_ = motograf_web_now();
    if (tone_ != 0) motograf_web_tone(tone_);
    return std::chrono::duration<double, std::milli>(core_.lastPause()).count();
}

void WebHost::sleepUntil(double deadlineMs, bool stopOnKey, Waiting waiting, Micros programTime) {
    if (stopOnKey) keyAccepted_ = false;
    for (;;) {
        checkStop();
        // A deadline in program time moves with it; a wait for a key has none.
        if (core_.paused()) deadlineMs += holdWhilePaused(programTime);
        // At most one present a display refresh, and only of a picture not shown yet.
        if (presentPending() && motograf_web_frame_due() != 0) present();
        if (stopOnKey && keyAccepted_) return;
        const double now = motograf_web_now();
        if (now >= deadlineMs) return;
        int flags = 0;
        if (presentPending()) flags |= kWakeAtFrame;
        if (stopOnKey) flags |= kWakeOnKey;
        if (waiting == Waiting::forKey) flags |= kWaitingForKey;
        const double timeout = std::isinf(deadlineMs) ? -1.0 : deadlineMs - now;
        motograf_web_wait(timeout, flags, static_cast<double>(programTime) / 1000.0);
        lastYieldMs_ = motograf_web_now();
    }
}

void WebHost::yieldOnce(Micros programTime) {
    checkStop();
    if (presentPending() && motograf_web_frame_due() != 0) present();
    motograf_web_wait(0, presentPending() ? kWakeAtFrame : 0, static_cast<double>(programTime) / 1000.0);
    lastYieldMs_ = motograf_web_now();
    holdWhilePaused(programTime);
    checkStop();
}

void WebHost::deliverKeys(Micros now) {
    core_.span(now, now);
    // The user's keys go into the buffer as the page's events arrive, and those come only while
    // the program has given the browser its thread: only a link's keys wait to be handed over.
    checkStop();
    offerLinkKeys(now);
}

void WebHost::passTime(Micros from, Micros to) {
    core_.span(from, to);
    core_.time().forgiveLag(to, pageNow(), pageSpan(kForgivenLagMs));
    sleepUntil(pageMs(core_.time().realAt(to)), false, Waiting::no, to);
    core_.recordUpTo(*display_, to);
    core_.span(to, to);
}

Micros WebHost::waitForKey(Micros now) {
    return linkKeysLeft() > 0 ? waitForLinkKey(now) : sleepForKey(now);
}

Micros WebHost::nothingPressed(Micros now, bool idle) {
    if (linkRecorder_ != nullptr) linkRecorder_->foundNone(now - waited_);
    if (idle) {
        // Only waiting: nothing changes until a key comes, so the tab sleeps as it does on a
        // ReadKey, with no timer running.
        return waitForKey(now);
    }
    core_.span(now, now);
    // A poll between drawings: the page gets the thread only when it has waited long.
    if (motograf_web_now() - lastYieldMs_ > kLongestBusyMs) yieldOnce(now);
    return now;
}

void WebHost::finish(int exitCode) {
    if (finished_) return;
    // A recording still running ends with the program and is offered as it is.
    if (display_ != nullptr) core_.endRecording(*display_, core_.spanStart(), pageNow());
    finished_ = true;
    if (tone_ != 0) motograf_web_tone(0);
    tone_ = 0;
    // The last picture stays on view under the closing message.
    if (presentPending()) present();
    motograf_web_ended(exitCode);
}

}  // namespace hosts
