// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/core/live_host.h"

#include "hosts/core/signals.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace hosts {

namespace {
// Further behind the clock than this, program time stops trying to catch up.
constexpr auto kForgivenLag = std::chrono::milliseconds(100);
constexpr Micros kNoEnd = std::numeric_limits<Micros>::max();
}  // namespace

LiveHost::LiveHost(std::string title, double speed, std::unique_ptr<SavedFiles> files)
    : files_(std::move(files)), core_(std::move(title), speed, *files_) {
    tables_.collect(false);
}

void LiveHost::attach(const Display& display, KeySink& keys) {
    shown_.show(display);
    display_ = &shown_;
    keys_ = &keys;
    core_.start(now());
}

KeyOutcome LiveHost::key(const KeyMeaning& meaning, bool repeat, HostAction forPause) {
    if (display_ == nullptr || (meaning.action == HostAction::none && forPause == HostAction::none)) return KeyOutcome::ignored;
    const bool inPause = core_.paused() || core_.stepping();
    // A held key repeats the PC's keys, not the host's, and not into a pause.
    if (repeat && (inPause || meaning.action != HostAction::deliver))
        return meaning.action == HostAction::none ? KeyOutcome::ignored : KeyOutcome::done;
    if (inPause && isStepKey(meaning)) forPause = HostAction::step;
    const auto t = now();
    switch (core_.key(forPause, t)) {
    case PauseEffect::none:
    case PauseEffect::keep: break;
    case PauseEffect::step: stepFrom_ = display_->pictureVersion(); [[fallthrough]];
    case PauseEffect::begin:
    case PauseEffect::end:
    case PauseEffect::swallow:
        sound();
        showStatus();
        return KeyOutcome::pause;
    }
    switch (meaning.action) {
    case HostAction::deliver:
        if (!offer(meaning.key)) return KeyOutcome::dropped;
        keyAccepted_ = true;
        return KeyOutcome::delivered;
    case HostAction::fullScreen: toggleFullScreen(); return KeyOutcome::fullScreen;
    case HostAction::screenshot: core_.screenshot(*display_, t); break;
    case HostAction::record: core_.toggleRecording(*display_, t); break;
    case HostAction::workbook:
    case HostAction::csv: core_.saveTable(tables_.onView(), meaning.action == HostAction::workbook, t); break;
    case HostAction::mute:
        core_.setMuted(!core_.muted());
        sound();
        break;
    case HostAction::pause:
    case HostAction::step:
    case HostAction::none: return KeyOutcome::ignored;
    }
    showStatus();
    return KeyOutcome::done;
}

void LiveHost::setTone(int hz) {
    tone_ = std::max(hz, 0);
    sound();
}

void LiveHost::sound() { setSound(core_.paused() || core_.muted() ? 0 : tone_); }

void LiveHost::setMuted(bool muted) {
    core_.setMuted(muted);
    sound();
    showStatus();
}

void LiveHost::step() {
    if (display_ == nullptr) return;
    if (core_.key(HostAction::step, now()) == PauseEffect::step) stepFrom_ = display_->pictureVersion();
    sound();
    showStatus();
}

void LiveHost::togglePause() {
    if (display_ == nullptr) return;
    core_.key(core_.paused() ? HostAction::deliver : HostAction::pause, now());
    sound();
    showStatus();
}

void LiveHost::endStepAt(bool waitingForKey) {
    if (!core_.stepping() || (!waitingForKey && display_->pictureVersion() == stepFrom_)) return;
    core_.pictureShown(now());
    sound();
    showStatus();
}

void LiveHost::toggleRecording() {
    if (display_ == nullptr) return;
    core_.toggleRecording(*display_, now());
    showStatus();
}

void LiveHost::screenshot() {
    if (display_ == nullptr) return;
    core_.screenshot(*display_, now());
    showStatus();
}

void LiveHost::saveTable(bool workbook) {
    core_.saveTable(tables_.onView(), workbook, now());
    showStatus();
}

void LiveHost::showStatus() {
    const auto t = now();
    const HostStatus status = core_.status(t);
    renderStatus({statusLine(core_.title(), status, core_.catalogue()), statusWords(status, core_.catalogue()),
                  statusNews(lastStatus_, status)});
    lastStatus_ = status;
    nextStatus_ = core_.nextStatusChange(t);
}

LiveHost::Clock::time_point LiveHost::standStill(Clock::time_point deadline, Micros programTime) {
    pauseChanged(true);
    showStatus();
    while (core_.paused()) {
        signals::endIfSignalled();
        const auto t = now();
        if (t >= nextStatus_) showStatus();
        presentIfDue(t);
        waitForEvents(nextStatus_, Wait{true, false, programTime});
    }
    pauseChanged(false);
    showStatus();
    // A deadline in program time moves with it; a wait for a key has none.
    return deadline == Clock::time_point::max() ? deadline : deadline + core_.lastPause();
}

void LiveHost::holdIfPaused(Micros programTime) {
    if (core_.paused()) standStill(Clock::time_point::max(), programTime);
}

bool LiveHost::sleepUntil(Clock::time_point deadline, const Wait& wait) {
    if (wait.stopOnKey) keyAccepted_ = false;
    takeEvents(wait.programTime);
    for (;;) {
        signals::endIfSignalled();
        if (wait.forKey) endStepAt(true);
        if (core_.paused()) {
            deadline = standStill(deadline, wait.programTime);
            continue;  // a step that began there may end at once
        }
        auto t = now();
        if (t >= nextStatus_) showStatus();  // a notice goes, the seconds recorded count on
        presentIfDue(t);
        if (wait.stopOnKey && keyAccepted_) return true;
        t = now();
        if (t >= deadline) return keyAccepted_;
        waitForEvents(std::min(deadline, nextStatus_), wait);
    }
}

// A recording is fed as program time passes, with the picture that stood meanwhile, as the
// headless host feeds it: what the toolkit happened to present does not matter.
Micros LiveHost::reached(Micros t) {
    core_.recordUpTo(*display_, t, now());
    core_.span(t, t);
    return t;
}

void LiveHost::passTime(Micros from, Micros to) {
    core_.span(from, to);
    endStepAt(false);
    core_.time().forgiveLag(to, now(), kForgivenLag);
    sleepUntil(core_.time().realAt(to), Wait{false, false, to});
    reached(to);
}

Micros LiveHost::waitForKey(Micros now) {
    core_.span(now, kNoEnd);
    // A step ends where the program waits for a key: no other picture comes before one.
    endStepAt(true);
    sleepUntil(Clock::time_point::max(), Wait{true, true, now});
    return reached(std::max(now, programNow()));
}

Micros LiveHost::nothingPressed(Micros now, bool idle) {
    signals::endIfSignalled();
    keyAccepted_ = false;
    core_.span(now, now);
    endStepAt(false);
    takeEvents(now);
    holdIfPaused(now);
    if (!idle) return now;
    // Only waiting: nothing changes until a key comes, so the host sleeps on its events
    // (presenting and the status keep their own deadlines meanwhile).
    if (keyAccepted_) return reached(std::max(now, programNow()));
    return waitForKey(now);
}

void LiveHost::finish(int) {
    // A recording still running ends with the program, and keeps all it recorded.
    if (display_ != nullptr) core_.endRecording(*display_, core_.spanStart(), now());
}

}  // namespace hosts
