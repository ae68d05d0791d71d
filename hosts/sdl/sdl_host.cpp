// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <thread>
#include <utility>

#include "hosts/core/signals.h"
#include "hosts/keyboard/text_keys.h"
#include "hosts/sdl/sdl_keys.h"

namespace hosts {

namespace {

using namespace std::chrono_literals;

// An idle poll before there is a window (no keys can come) waits this long between looks.
constexpr auto kIdleWait = 5ms;

// A signal came: the window's wait for events ends, and the run with it.
void wakeOnSignal() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

}  // namespace

SdlHost::SdlHost(std::string title, double speed, bool invisibleAllowed, std::vector<std::string> saveFolders)
    : LiveHost(std::move(title), speed, std::make_unique<FolderFiles>(std::move(saveFolders))),
      invisibleAllowed_(invisibleAllowed) {}

SdlHost::~SdlHost() { closeEverything(); }

bool SdlHost::openGraphics() {
    if (video_.window() != nullptr) return true;
    if (triedOpening_) return false;
    triedOpening_ = true;
    if (!video_.open(core_.title(), invisibleAllowed_)) {
        std::fprintf(stderr, "%s: %s; --headless runs without one\n", core_.program().c_str(), video_.failure().c_str());
        return false;
    }
    showStatus();  // what was set before there was a window: --mute
    speaker_.open();
    signals::setWake(&wakeOnSignal);
    return true;
}

void SdlHost::setSound(int hz) { speaker_.setTone(hz); }

void SdlHost::renderStatus(const StatusShown& status) {
    if (video_.window() == nullptr) return;
    if (status.line != shownStatus_) video_.setTitle(status.line);
    shownStatus_ = status.line;
    video_.setStatus(status.words, status.news, now());
}

void SdlHost::presentIfDue(Clock::time_point now) {
    // While paused there is nothing else to do: no need to keep to the refresh.
    if (video_.presentPending(*display_) && (now >= video_.nextPresent() || core_.paused())) video_.present(*display_, now);
}

void SdlHost::keyDown(const SDL_Event& event) {
    const auto& pressed = event.key.keysym;
    const KeyMeaning meaning = sdl::mapKeyDown(pressed.sym, pressed.mod);
    textOfDeliveredKey_ = false;
    // A key whose character comes as text is the program's too, as far as the pause goes.
    const HostAction forPause =
        meaning.action == HostAction::none && !sdl::isModifier(pressed.sym) ? HostAction::deliver : meaning.action;
    const KeyOutcome outcome = key(meaning, event.key.repeat != 0, forPause);
    if (outcome == KeyOutcome::delivered) textOfDeliveredKey_ = (pressed.mod & (KMOD_CTRL | KMOD_ALT)) != 0;
    if (outcome == KeyOutcome::pause && !core_.paused()) {
        // The key that resumed may also have typed a character: it is not the program's either.
        SDL_PumpEvents();
        SDL_FlushEvent(SDL_TEXTINPUT);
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
        // Some systems also type the letter of Alt+B: the program had its code already. Text
        // typed in a pause is not the program's.
        if (textOfDeliveredKey_ || core_.paused()) {
            textOfDeliveredKey_ = false;
            break;
        }
        for (const Key k : keysFromText(event.text.text))
            if (offer(k)) keyAccepted_ = true;  // a full buffer drops the key, as the PC's keyboard interrupt did
        break;
    case SDL_KEYDOWN: keyDown(event); break;
    default: break;
    }
}

void SdlHost::takeEvents(Micros) {
    if (video_.window() == nullptr) return;
    // Not SDL_PollEvent: it stops at a marker of its own, which a ProgramExit thrown from an
    // earlier drain may have left in the queue, and would then hide the events behind it.
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) handle(event);
}

void SdlHost::waitForEvents(Clock::time_point until, const Wait&) {
    // Before InitGraph there is nothing to show or read.
    if (video_.window() == nullptr) {
        std::this_thread::sleep_until(std::min(until, Clock::now() + 1h));
        return;
    }
    if (video_.presentPending(*display_) && !core_.paused()) until = std::min(until, video_.nextPresent());
    until = std::min(until, video_.statusExpires());
    SDL_Event event;
    if (until == Clock::time_point::max()) {
        if (SDL_WaitEvent(&event) == 0) {
            std::this_thread::sleep_for(10ms);  // SDL cannot wait: do not spin on it
            return;
        }
    } else {
        const auto wait = until - Clock::now();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(wait).count();
        if (ms < 1) {
            if (wait > wait.zero()) std::this_thread::sleep_for(wait);
            return;
        }
        if (SDL_WaitEventTimeout(&event, static_cast<int>(std::min<std::int64_t>(ms, 1 << 30))) == 0) return;
    }
    handle(event);
    takeEvents(0);
}

void SdlHost::deliverKeys(Micros now) {
    core_.span(now, now);
    takeEvents(now);
    holdIfPaused(now);
}

Micros SdlHost::waitForKey(Micros now) {
    // The keyboard comes with the window: a key asked for on the text screen, before InitGraph,
    // opens it (black, as the text screen is shown). With no display no key can ever come.
    if (video_.window() == nullptr && !openGraphics()) throw ProgramExit{1};
    return LiveHost::waitForKey(now);
}

Micros SdlHost::nothingPressed(Micros now, bool idle) {
    if (video_.window() != nullptr) return LiveHost::nothingPressed(now, idle);
    signals::endIfSignalled();
    // No window yet, so no key can come: an idle poll waits a little and looks again.
    core_.span(now, now);
    if (idle) std::this_thread::sleep_for(kIdleWait);
    return now;
}

void SdlHost::finish(int exitCode) {
    LiveHost::finish(exitCode);
    closeEverything();
}

void SdlHost::closeEverything() {
    if (finished_) return;
    finished_ = true;
    signals::setWake(nullptr);
    speaker_.close();
    video_.close();
}

}  // namespace hosts
