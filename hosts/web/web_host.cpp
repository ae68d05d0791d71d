// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/web/web_host.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

// The page's side of the host, in library.js. motograf_web_wait is the one that gives the
// thread back to the browser: it is listed in ASYNCIFY_IMPORTS.
extern "C" {
double motograf_web_now(void);
int motograf_web_wait(double timeoutMs, int flags, double programTimeMs);
int motograf_web_frame_due(void);
void motograf_web_present(const std::uint8_t* rgba, int width, int height);
void motograf_web_tone(int hz);
void motograf_web_ended(int exitCode);
void motograf_web_paused(int paused);
void motograf_web_link_keys(int left);
void motograf_web_gif(const std::uint8_t* bytes, int size);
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

WebHost::WebHost(double speed) : time_(speed) { gCurrent = this; }

WebHost::~WebHost() {
    if (gCurrent == this) gCurrent = nullptr;
}

WebHost* WebHost::current() { return gCurrent; }

void WebHost::attach(const Display& display, KeySink& keys) {
    display_ = &display;
    keys_ = &keys;
    lastYieldMs_ = motograf_web_now();
    time_.start(pageTime(lastYieldMs_));
}

void WebHost::setTone(int hz) {
    tone_ = std::max(hz, 0);
    motograf_web_tone(tone_);
}

int WebHost::keyDown(const char* key, const char* code, unsigned modifiers) {
    if (finished_ || keys_ == nullptr || key == nullptr || code == nullptr) return 0;
    const web::KeyResult r = web::mapKey(key, code, modifiers);
    if (r.action == web::KeyAction::ignore) return 0;
    // As in the window: a Pause pressed meanwhile changes nothing, and the next other key only
    // resumes.
    if (paused_) {
        if (r.action != web::KeyAction::pause) paused_ = false;
        return 4;
    }
    switch (r.action) {
    case web::KeyAction::ignore: return 0;
    case web::KeyAction::toggleFullScreen: return 3;
    case web::KeyAction::pause:
        paused_ = true;
        return 4;
    case web::KeyAction::screenshot: return 5;
    case web::KeyAction::record: return 6;  // the page starts or stops, once a press
    case web::KeyAction::deliver: break;
    }
    // While a link types, the keyboard is the link's.
    if (linkKeysLeft() > 0) return 2;
    // A full buffer drops the key, as the PC's keyboard interrupt did.
    if (!keys_->offerKey(r.key)) return 2;
    keyAccepted_ = true;
    if (recorder_ != nullptr && !recorder_->add(r.key, ownTime())) recorder_ = nullptr;  // as long as a link may be
    return 1;
}

void WebHost::setLinkKeys(std::vector<web::LinkKey> keys) {
    link_ = std::move(keys);
    linkNext_ = 0;
    motograf_web_link_keys(static_cast<int>(linkKeysLeft()));
}

void WebHost::offerLinkKeys(Micros now) {
    const std::size_t before = linkNext_;
    while (linkNext_ < link_.size() && link_[linkNext_].time <= now && keys_->offerKey(link_[linkNext_].key)) ++linkNext_;
    if (linkNext_ != before) motograf_web_link_keys(static_cast<int>(linkKeysLeft()));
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
    from_ = now;
    to_ = std::numeric_limits<Micros>::max();
    sleepUntil(kForever, true, Waiting::forKey, now);
    const Micros t = std::max(now, programNow());
    waited_ += t - now;
    waitingSince_.reset();
    gifUpTo(t);
    from_ = to_ = t;
    return t;
}

Micros WebHost::programNowWithin() const { return std::clamp(programNow(), from_, std::max(from_, to_)); }

// A recording is fed as program time passes, with the picture that stood meanwhile, as in the
// other hosts: what the page happened to paint does not matter.
void WebHost::gifUpTo(Micros until) {
    if (gif_ && display_ != nullptr) gif_->observe(display_->picture(), display_->pictureVersion(), until);
}

void WebHost::toggleGif() {
    if (display_ == nullptr || finished_) return;
    if (gif_) {
        endGif(paused_ ? pausedAt_ : programNowWithin());
        return;
    }
    auto encoder = std::make_unique<GifEncoder>();
    gifBytes_ = encoder.get();
    gif_ = std::make_unique<Recorder>(std::move(encoder), paused_ ? pausedAt_ : programNowWithin());
    motograf_web_gif(nullptr, 0);
}

void WebHost::endGif(Micros at) {
    if (!gif_) return;
    std::string why;
    gif_->finish(display_->picture(), display_->pictureVersion(), at, why);
    const auto& bytes = gifBytes_->bytes();
    motograf_web_gif(bytes.data(), static_cast<int>(bytes.size()));
    gif_.reset();
    gifBytes_ = nullptr;
}

double WebHost::gifSeconds() const {
    if (!gif_) return -1;
    return static_cast<double>((paused_ ? pausedAt_ : programNowWithin()) - gif_->start()) / 1e6;
}

Micros WebHost::programNow() const {
    return time_.programAt(pageNow());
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
    if (!paused_) return 0;
    const double start = motograf_web_now();
    pausedAt_ = programNowWithin();
    if (tone_ != 0) motograf_web_tone(0);
    motograf_web_paused(1);
    while (paused_) {
        checkStop();
        if (presentPending() && motograf_web_frame_due() != 0) present();
        motograf_web_wait(-1.0, kWakeOnKey | (presentPending() ? kWakeAtFrame : 0), static_cast<double>(programTime) / 1000.0);
    }
    lastYieldMs_ = motograf_web_now();
    const double stood = lastYieldMs_ - start;
    time_.standStill(pageSpan(stood));
    motograf_web_paused(0);
    if (tone_ != 0) motograf_web_tone(tone_);
    return stood;
}

void WebHost::sleepUntil(double deadlineMs, bool stopOnKey, Waiting waiting, Micros programTime) {
    if (stopOnKey) keyAccepted_ = false;
    for (;;) {
        checkStop();
        // A deadline in program time moves with it; a wait for a key has none.
        if (paused_) deadlineMs += holdWhilePaused(programTime);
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
    from_ = to_ = now;
    // The user's keys go into the buffer as the page's events arrive, and those come only while
    // the program has given the browser its thread: only a link's keys wait to be handed over.
    checkStop();
    offerLinkKeys(now);
}

void WebHost::passTime(Micros from, Micros to) {
    from_ = from;
    to_ = to;
    time_.forgiveLag(to, pageNow(), pageSpan(kForgivenLagMs));
    sleepUntil(pageMs(time_.realAt(to)), false, Waiting::no, to);
    gifUpTo(to);
    from_ = to;
}

Micros WebHost::waitForKey(Micros now) {
    return linkKeysLeft() > 0 ? waitForLinkKey(now) : sleepForKey(now);
}

Micros WebHost::nothingPressed(Micros now, bool idle) {
    if (recorder_ != nullptr) recorder_->foundNone(now - waited_);
    if (idle) {
        // Only waiting: nothing changes until a key comes, so the tab sleeps as it does on a
        // ReadKey, with no timer running.
        return waitForKey(now);
    }
    from_ = to_ = now;
    // A poll between drawings: the page gets the thread only when it has waited long.
    if (motograf_web_now() - lastYieldMs_ > kLongestBusyMs) yieldOnce(now);
    return now;
}

void WebHost::finish(int exitCode) {
    if (finished_) return;
    // A recording still running ends with the program and is offered as it is.
    endGif(from_);
    finished_ = true;
    if (tone_ != 0) motograf_web_tone(0);
    tone_ = 0;
    // The last picture stays on view under the closing message.
    if (presentPending()) present();
    motograf_web_ended(exitCode);
}

}  // namespace hosts
