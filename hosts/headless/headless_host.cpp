#include "hosts/headless/headless_host.h"

#include <iostream>

#include "hosts/headless/png_io.h"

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

void HeadlessHost::deliverKeys(Micros now) {
    now_ = std::max(now_, now);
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
    if (pending_.empty()) scriptUsedUp(now, "waits for a key");
    const Micros t = std::max(now, pending_.front().time);
    passTime(now, t);
    deliverKeys(t);
    return t;
}

Micros HeadlessHost::nothingPressed(Micros now, bool idle) {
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
