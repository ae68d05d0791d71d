// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/web_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

#include "hosts/web/web_files.h"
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
void motograf_web_status(const char* line, const char* words, int news, int paused, int recording, int muted);
void motograf_web_link_keys(int left);
void motograf_web_outcomes(int ignored, int delivered, int dropped, int fullScreen, int pause, int done);
}

namespace hosts {

namespace {

// Flags of motograf_web_wait.
constexpr int kWakeAtFrame = 1;    // a picture waits to be shown: wake at the display's refresh
constexpr int kWakeOnKey = 2;      // a key ends the wait
constexpr int kWaitingForKey = 4;  // the program does nothing but wait for a key

// A program that polls without pausing (drawing between looks) still lets the page run this
// often, so that the tab answers and keys can arrive.
constexpr double kLongestBusyMs = 100;

WebHost* gCurrent = nullptr;

// The page's clock (performance.now(), in milliseconds) as the time map counts time.
TimeMap::Clock::time_point pageTime(double ms) {
    return TimeMap::Clock::time_point(
        std::chrono::duration_cast<TimeMap::Clock::duration>(std::chrono::duration<double, std::milli>(ms)));
}
double pageMs(TimeMap::Clock::time_point t) { return std::chrono::duration<double, std::milli>(t.time_since_epoch()).count(); }

}  // namespace

WebHost::WebHost(std::string title, double speed) : LiveHost(std::move(title), speed, std::make_unique<web::WebFiles>()) {
    gCurrent = this;
    // The page reads what became of its keys by these names.
    motograf_web_outcomes(static_cast<int>(KeyOutcome::ignored), static_cast<int>(KeyOutcome::delivered),
                          static_cast<int>(KeyOutcome::dropped), static_cast<int>(KeyOutcome::fullScreen),
                          static_cast<int>(KeyOutcome::pause), static_cast<int>(KeyOutcome::done));
    lastYieldMs_ = motograf_web_now();
}

WebHost::~WebHost() {
    if (gCurrent == this) gCurrent = nullptr;
}

WebHost* WebHost::current() { return gCurrent; }

LiveHost::Clock::time_point WebHost::now() const { return pageTime(motograf_web_now()); }

void WebHost::setSound(int hz) { motograf_web_tone(hz); }

KeyOutcome WebHost::keyDown(const char* name, const char* code, unsigned modifiers, bool repeat) {
    if (finished_ || keys_ == nullptr || name == nullptr || code == nullptr) return KeyOutcome::ignored;
    return key(web::mapKey(name, code, modifiers), repeat);
}

bool WebHost::offer(Key key) {
    // While a link types, the keyboard is the link's; a full buffer drops the key, as the PC's
    // keyboard interrupt did.
    if (linkKeysLeft() > 0 || !keys_->offerKey(key)) return false;
    if (linkRecorder_ != nullptr && !linkRecorder_->add(key, ownTime())) linkRecorder_ = nullptr;  // as long as a link may be
    return true;
}

void WebHost::renderStatus(const StatusShown& status) {
    if (!finished_)
        motograf_web_status(status.line.c_str(), status.words.c_str(), status.news ? 1 : 0, core_.paused() ? 1 : 0,
                            core_.recording() ? 1 : 0, core_.muted() ? 1 : 0);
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

Micros WebHost::ownTime() const { return (waitingSince_ ? *waitingSince_ : programNow()) - waited_; }

bool WebHost::presentPending() const {
    return display_ != nullptr && (!presentedOnce_ || display_->pictureVersion() != presentedVersion_);
}

void WebHost::presentIfDue(Clock::time_point) {
    // At most one present a display refresh, and only of a picture not shown yet.
    if (presentPending() && motograf_web_frame_due() != 0) present();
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
    else colour.fill(0xFF000000u);  // the text screen, which the program never writes on: black
    std::uint32_t* out = rgba_.data();
    if (pic.graphics && pic.pixels != nullptr) {
        const std::uint8_t* in = pic.pixels;
        for (std::size_t n = width * height; n > 0; --n) *out++ = colour[*in++ & 15u];
    } else {
        std::fill(rgba_.begin(), rgba_.end(), colour[0]);
    }
    motograf_web_present(reinterpret_cast<const std::uint8_t*>(rgba_.data()), static_cast<int>(width), static_cast<int>(height));
    presentedVersion_ = version;
    presentedOnce_ = true;
}

void WebHost::checkStop() const {
    if (stopRequested_) throw ProgramExit{0};
}

void WebHost::waitForEvents(Clock::time_point until, const Wait& wait) {
    checkStop();
    int flags = 0;
    if (presentPending()) flags |= kWakeAtFrame;
    if (wait.stopOnKey) flags |= kWakeOnKey;
    if (wait.forKey) flags |= kWaitingForKey;
    const double timeout = until == Clock::time_point::max() ? -1.0 : std::max(0.0, pageMs(until) - motograf_web_now());
    motograf_web_wait(timeout, flags, static_cast<double>(wait.programTime) / 1000.0);
    lastYieldMs_ = motograf_web_now();
    checkStop();
}

void WebHost::takeEvents(Micros programTime) {
    // The page's events come only while the program has given the browser its thread: a
    // program that polls between drawings gives it now and then.
    if (motograf_web_now() - lastYieldMs_ <= kLongestBusyMs) return;
    checkStop();
    motograf_web_wait(0, presentPending() ? kWakeAtFrame : 0, static_cast<double>(programTime) / 1000.0);
    lastYieldMs_ = motograf_web_now();
    checkStop();
}

void WebHost::deliverKeys(Micros now) {
    core_.span(now, now);
    // The user's keys go into the buffer as the page's events arrive; only a link's keys wait
    // to be handed over.
    checkStop();
    offerLinkKeys(now);
}

Micros WebHost::waitForKey(Micros now) {
    if (linkKeysLeft() > 0) {
        // At the key's own program time, as the headless host gives it, however late the page
        // woke: the run goes exactly as the same script goes there.
        const Micros t = std::max(now, link_[linkNext_].time);
        if (t > now) passTime(now, t);
        offerLinkKeys(t);
        return t;
    }
    waitingSince_ = now;
    const Micros t = LiveHost::waitForKey(now);
    waited_ += t - now;
    waitingSince_.reset();
    return t;
}

Micros WebHost::nothingPressed(Micros now, bool idle) {
    if (linkRecorder_ != nullptr) linkRecorder_->foundNone(now - waited_);
    return LiveHost::nothingPressed(now, idle);
}

void WebHost::finish(int exitCode) {
    if (finished_) return;
    // A recording still running ends with the program and is offered as it is.
    LiveHost::finish(exitCode);
    finished_ = true;
    setTone(0);
    // The last picture stays on view under the closing message.
    if (presentPending()) present();
    motograf_web_ended(exitCode);
}

}  // namespace hosts
