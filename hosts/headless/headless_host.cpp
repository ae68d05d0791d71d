#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <iostream>

#include "hosts/png_io.h"

namespace hosts {

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : pending_(options.script.keys.begin(), options.script.keys.end()),
      shots_(options.script.shots.begin(), options.script.shots.end()),
      finalShot_(std::move(options.finalShot)),
      linger_(options.linger) {}

void HeadlessHost::attach(const Display& display, KeySink& keys) {
    display_ = &display;
    keys_ = &keys;
}

void HeadlessHost::setTone(int hz) { tones_.push_back({now_, hz}); }

void HeadlessHost::settlePauses(Micros now, bool before) {
    for (;;) {
        std::size_t pause = 0;
        while (pause < pending_.size() &&
               !(pending_[pause].pause && (before ? pending_[pause].time < now : pending_[pause].time <= now)))
            ++pause;
        if (pause == pending_.size()) return;
        const Micros at = pending_[pause].time;
        // The next key other than Pause resumes, as in the window: a Pause pressed meanwhile
        // changes nothing. None of them reaches the program, and the time between them is taken
        // out of everything that follows, as if the machine had stood still.
        std::size_t resume = pause + 1;
        while (resume < pending_.size() && pending_[resume].pause) ++resume;
        if (resume == pending_.size()) scriptUsedUp(at, "stands paused");
        const Micros stood = pending_[resume].time - at;
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(pause),
                       pending_.begin() + static_cast<std::ptrdiff_t>(resume) + 1);
        for (std::size_t k = pause; k < pending_.size(); ++k) pending_[k].time = std::max(at, pending_[k].time - stood);
        for (auto& shot : shots_)
            if (shot.time > at) shot.time = std::max(at, shot.time - stood);
    }
}

void HeadlessHost::deliverKeys(Micros now) {
    now_ = std::max(now_, now);
    settlePauses(now);
    // A full keyboard buffer refuses a key; it then waits in the script, never lost.
    while (!pending_.empty() && pending_.front().time <= now && keys_->offerKey(pending_.front().key))
        pending_.pop_front();
}

void HeadlessHost::shoot(const std::string& file) {
    std::string error;
    if (!writePng(file, display_->picture(), error)) {
        std::cerr << "cannot write the shot " << error << "\n";
        failures_.push_back(error);
    }
}

void HeadlessHost::passTime(Micros from, Micros to) {
    (void)from;
    settlePauses(to, true);
    // A shot at script time t shows the picture as it stands once the program has done all it
    // does at t, that is when the clock moves past t.
    while (!shots_.empty() && shots_.front().time < to) {
        now_ = std::max(now_, shots_.front().time);
        shoot(shots_.front().file);
        shots_.pop_front();
    }
    now_ = std::max(now_, to);
}

void HeadlessHost::scriptUsedUp(Micros now, const char* what) {
    std::cerr << "the key script is used up: the program " << what << " at " << now / 1000
              << " ms of program time\n";
    throw ProgramExit{3};
}

Micros HeadlessHost::waitForKey(Micros now) {
    settlePauses(std::max(now, pending_.empty() ? now : pending_.front().time));
    if (pending_.empty()) scriptUsedUp(now, "waits for a key");
    const Micros t = std::max(now, pending_.front().time);
    passTime(now, t);
    deliverKeys(t);
    return t;
}

Micros HeadlessHost::nothingPressed(Micros now, bool idle) {
    if (idle && !pending_.empty()) settlePauses(std::max(now, pending_.front().time));
    if (!pending_.empty()) {
        if (!idle) return now;
        // Only waiting: move on to the next key of the script.
        const Micros t = std::max(now, pending_.front().time);
        passTime(now, t);
        deliverKeys(t);
        return t;
    }
    if (!lingering_) {
        lingering_ = true;
        lingerStart_ = now;
    }
    const Micros deadline = lingerStart_ + linger_;
    if (now >= deadline) scriptUsedUp(now, "still polls for keys");
    if (idle) {
        passTime(now, deadline);
        scriptUsedUp(deadline, "still polls for keys");
    }
    return now;
}

void HeadlessHost::finish(int /*exitCode*/) {
    // Shots the run did not reach show the picture it ended with.
    while (!shots_.empty()) {
        shoot(shots_.front().file);
        shots_.pop_front();
    }
    if (!finalShot_.empty()) shoot(finalShot_);
}

}  // namespace hosts
