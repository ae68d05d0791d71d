// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <limits>
#include <thread>
#include <utility>

#include "hosts/keyboard/text_keys.h"
#include "hosts/sdl/sdl_keys.h"

namespace hosts {

namespace {

using namespace std::chrono_literals;

// An idle poll before there is a window (no keys can come) waits this long between looks.
constexpr auto kIdleWait = 5ms;
// Further behind the wall clock than this, program time stops trying to catch up.
constexpr auto kForgivenLag = 100ms;

// Waits for the next event until `until` (no later than needed, and never spinning). Returns
// whether there is one.
bool waitEvent(SDL_Event& event, std::chrono::steady_clock::time_point until) {
    if (until == std::chrono::steady_clock::time_point::max()) {
        if (SDL_WaitEvent(&event) != 0) return true;
        std::this_thread::sleep_for(10ms);  // SDL cannot wait: do not spin on it
        return false;
    }
    const auto wait = until - std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
    if (ms >= 1) return SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(ms, 1 << 30))) != 0;
    if (wait > wait.zero()) std::this_thread::sleep_for(wait);
    return false;
}

}  // namespace

SdlHost::SdlHost(std::string title, double speed) : core_(std::move(title), speed, files_) {}

SdlHost::~SdlHost() { closeEverything(); }

void SdlHost::attach(const Display& display, KeySink& keys) {
    display_ = &display;
    keys_ = &keys;
    core_.start(Clock::now());
}

bool SdlHost::openGraphics() {
    if (video_.window() != nullptr) return true;
    if (triedOpening_) return false;
    triedOpening_ = true;
    if (!video_.open(core_.title())) return false;
    speaker_.open();
    return true;
}

void SdlHost::setTone(int hz) { speaker_.setTone(hz); }

Micros SdlHost::programNow() const { return core_.time().programAt(Clock::now()); }

void SdlHost::showStatus() {
    if (video_.window() == nullptr) return;
    const auto now = Clock::now();
    std::string line = core_.statusLine(now);
    if (line != shownStatus_) {
        video_.setTitle(line);
        shownStatus_ = std::move(line);
    }
    nextStatus_ = core_.nextStatusChange(now);
}

void SdlHost::standStill() {
    const int tone = speaker_.silence();
    showStatus();
    while (core_.paused()) {
        const auto now = Clock::now();
        if (now >= nextStatus_) showStatus();
        if (video_.presentPending(*display_)) video_.present(*display_, now);
        SDL_Event event;
        if (!waitEvent(event, nextStatus_)) continue;
        switch (event.type) {
        case SDL_QUIT:
        case SDL_WINDOWEVENT:
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET: handle(event); break;  // a close ends the program; the rest repaints
        case SDL_KEYDOWN: keyDown(event); break;
        default: break;  // text typed meanwhile is not the program's
        }
    }
    // The key that resumed may also have typed a character: it is not the program's either.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_TEXTINPUT);
    speaker_.setTone(tone);
    showStatus();
}

void SdlHost::offer(Key key) {
    // A full buffer drops the key, as the PC's keyboard interrupt did.
    if (keys_ != nullptr && keys_->offerKey(key)) keyAccepted_ = true;
}

void SdlHost::keyDown(const SDL_Event& event) {
    const auto& pressed = event.key.keysym;
    const KeyMeaning meaning = sdl::mapKeyDown(pressed.sym, pressed.mod);
    // A held key repeats the PC's keys, not the host's, and not into a pause.
    if (event.key.repeat != 0 && (core_.paused() || meaning.action != HostAction::deliver)) return;
    textOfDeliveredKey_ = false;
    // A key whose character comes as text is the program's too, as far as the pause goes.
    HostAction action = meaning.action;
    if (action == HostAction::none && !sdl::isModifier(pressed.sym)) action = HostAction::deliver;
    const auto now = Clock::now();
    switch (core_.key(action, now)) {
    case PauseEffect::begin: standStill(); return;
    case PauseEffect::end:
    case PauseEffect::swallow: return;
    case PauseEffect::none: break;
    }
    switch (meaning.action) {
    case HostAction::deliver:
        offer(meaning.key);
        textOfDeliveredKey_ = (pressed.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
        break;
    case HostAction::screenshot:
        core_.screenshot(*display_, now);
        showStatus();
        break;
    case HostAction::record:
        core_.toggleRecording(*display_, now);
        showStatus();
        break;
    case HostAction::fullScreen: video_.toggleFullScreen(); break;
    case HostAction::pause:
    case HostAction::none: break;
    }
}

void SdlHost::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT: throw ProgramExit{0};
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) throw ProgramExit{0};
        video_.handle(event);
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: video_.handle(event); break;
    case SDL_TEXTINPUT:
        // Some systems also type the letter of Alt+B: the program had its code already.
        if (textOfDeliveredKey_) {
            textOfDeliveredKey_ = false;
            break;
        }
        for (const Key k : keysFromText(event.text.text)) offer(k);
        break;
    case SDL_KEYDOWN: keyDown(event); break;
    default: break;
    }
}

void SdlHost::drainEvents() {
    if (video_.window() == nullptr) return;
    if (Clock::now() >= nextStatus_) showStatus();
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
        if (now >= nextStatus_) showStatus();  // a notice goes, the seconds recorded count on
        if (video_.presentPending(*display_) && now >= video_.nextPresent()) {
            video_.present(*display_, now);
            now = Clock::now();
        }
        if (stopOnKey && keyAccepted_) return true;
        if (now >= deadline) return keyAccepted_;

        auto until = std::min(deadline, nextStatus_);
        if (video_.presentPending(*display_)) until = std::min(until, video_.nextPresent());
        SDL_Event event;
        if (waitEvent(event, until)) {
            handle(event);
            drainEvents();
        }
    }
}

// A recording is fed as program time passes, with the picture that stood meanwhile, as the
// headless host feeds it: what the window happened to present does not matter.
Micros SdlHost::reached(Micros t) {
    core_.recordUpTo(*display_, t);
    core_.span(t, t);
    return t;
}

void SdlHost::deliverKeys(Micros now) {
    core_.span(now, now);
    drainEvents();
}

void SdlHost::passTime(Micros from, Micros to) {
    core_.span(from, to);
    core_.time().forgiveLag(to, Clock::now(), kForgivenLag);
    if (video_.window() == nullptr)
        std::this_thread::sleep_until(core_.time().realAt(to));  // before InitGraph: nothing to show or read
    else
        runUntil(core_.time().realAt(to), false);
    reached(to);
}

Micros SdlHost::waitForKey(Micros now) {
    // The keyboard comes with the window: a key asked for on the text screen, before InitGraph,
    // opens it (black, as the text screen is shown). With no display no key can ever come.
    if (video_.window() == nullptr && !openGraphics()) throw ProgramExit{1};
    core_.span(now, std::numeric_limits<Micros>::max());
    runUntil(Clock::time_point::max(), true);
    return reached(std::max(now, programNow()));
}

Micros SdlHost::nothingPressed(Micros now, bool idle) {
    keyAccepted_ = false;
    core_.span(now, now);
    drainEvents();
    if (!idle) return now;
    // Only waiting: nothing will change until a key comes, so the window sleeps on its events
    // (presenting and the status keep their own deadlines meanwhile).
    core_.span(now, std::numeric_limits<Micros>::max());
    if (video_.window() == nullptr) {
        std::this_thread::sleep_for(kIdleWait);
    } else if (!keyAccepted_) {
        runUntil(Clock::time_point::max(), true);
    }
    return reached(std::max(now, programNow()));
}

void SdlHost::finish(int) {
    // A recording still running ends with the program, and keeps all it recorded.
    if (display_ != nullptr) core_.endRecording(*display_, core_.spanStart(), Clock::now());
    closeEverything();
}

void SdlHost::closeEverything() {
    if (finished_) return;
    finished_ = true;
    speaker_.close();
    video_.close();
}

}  // namespace hosts
