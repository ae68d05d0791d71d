// SPDX-License-Identifier: GPL-3.0-or-later
#include "pc/machine.h"

#include <stdexcept>

namespace pc {

namespace {
Machine* gCurrent = nullptr;
}  // namespace

Machine::Machine(hosts::Host& host, MachineOptions options) : host_(host), console_(*this) {
    adapter_.strokedFontAvailable = options.strokedFont;
    catalogue_ = options.catalogue;
    previous_ = gCurrent;
    gCurrent = this;
    host_.attach(*this, *this);
}

Machine::~Machine() {
    if (tone_) host_.setTone(0);
    if (gCurrent == this) gCurrent = previous_;
}

Machine& Machine::current() {
    if (!gCurrent) throw std::logic_error("no emulated PC is running");
    return *gCurrent;
}

Machine* Machine::currentOrNull() { return gCurrent; }

int Machine::initGraph(int& driver, int& mode) {
    if (driver == 0) Adapter::detect(driver, mode);
    if (!host_.openGraphics()) {
        adapter_.close();
        adapter_.setResult(Adapter::kNotDetected);  // no display: the adapter is not there
        driver = Adapter::kNotDetected;
        return Adapter::kNotDetected;
    }
    const int r = adapter_.init(driver, mode);
    if (r != 0) driver = r;
    return r;
}

void Machine::moveClock(hosts::Micros to) {
    if (to <= now_) return;
    const hosts::Micros from = now_;
    host_.passTime(from, to);
    now_ = to;
}

char Machine::waitKey() {
    if (!keyboard_.hasKey()) host_.deliverKeys(now_);
    while (!keyboard_.hasKey()) {
        const hosts::Micros t = host_.waitForKey(now_);
        if (t > now_) now_ = t;
        if (!keyboard_.hasKey()) host_.deliverKeys(now_);
    }
    emptyPolls_ = 0;
    return keyboard_.take();
}

bool Machine::keyPressed() {
    if (!keyboard_.hasKey()) host_.deliverKeys(now_);
    if (keyboard_.hasKey()) {
        emptyPolls_ = 0;
        return true;
    }
    // A program that only waits polls again and again with nothing in between. Two polls in a
    // row are not enough to tell: the rod's flight tests the keyboard twice between two steps.
    if (activity_ != activityAtPoll_ || now_ != timeAtPoll_) emptyPolls_ = 0;
    const bool idle = emptyPolls_ >= 2;
    const hosts::Micros t = host_.nothingPressed(now_, idle);
    if (t > now_) now_ = t;
    if (!keyboard_.hasKey()) host_.deliverKeys(now_);
    ++emptyPolls_;
    activityAtPoll_ = activity_;
    timeAtPoll_ = now_;
    return keyboard_.hasKey();
}

void Machine::delay(unsigned ms) { moveClock(now_ + static_cast<hosts::Micros>(ms) * 1000); }

void Machine::paceFrame() {
    // Frame ticks fall at k / 60 s, rounded up to the microsecond.
    const hosts::Micros k = now_ * kFrameTicksPerSecond / 1000000 + 1;
    const hosts::Micros tick = (k * 1000000 + kFrameTicksPerSecond - 1) / kFrameTicksPerSecond;
    moveClock(tick);
}

void Machine::sound(unsigned hz) {
    tone_ = hz;
    host_.setTone(static_cast<int>(hz));
}

void Machine::noSound() {
    tone_ = 0;
    host_.setTone(0);
}

}  // namespace pc
