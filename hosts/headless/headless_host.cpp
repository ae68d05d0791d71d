// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <iostream>

#include "hosts/core/pause.h"
#include "hosts/core/signals.h"
#include "hosts/files/gif_file.h"
#include "hosts/files/png_io.h"

namespace hosts {

// The script is walked from the front, and each pause and shot is looked at once, so that a
// run costs time in proportion to its script: a script of a hundred thousand keys is read as
// quickly, key for key, as one of ten.

namespace {

// Shots and the ends of recordings and tables are marks in the script, not keys.
bool isMark(ScriptItem::Kind k) {
    using K = ScriptItem::Kind;
    return k == K::shot || k == K::record || k == K::endrecord || k == K::data || k == K::enddata;
}

}  // namespace

HeadlessHost::HeadlessHost(HeadlessOptions options)
    : items_(std::move(options.script.items)),
      files_(std::move(options.script.files)),
      done_(items_.size(), false),
      finalShot_(std::move(options.finalShot)),
      asShown_(options.asShown),
      scale_(std::clamp(options.scale, 1, kLargestScale)),
      wholeRunFile_(std::move(options.record)),
      wholeRunData_(std::move(options.data)),
      linger_(options.linger) {
    shown_.setPalette(options.palette);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (items_[i].kind == Kind::pause) pauses_.push_back(i);
        if (isMark(items_[i].kind)) marks_.push_back(i);
        if (items_[i].kind == Kind::data) tables_ = true;
    }
    tables_ = tables_ || !wholeRunData_.empty();
    wholeRunTables_.keep(!wholeRunData_.empty());
    scriptTables_.keep(false);
}

HeadlessHost::~HeadlessHost() = default;

void HeadlessHost::startRecording(std::unique_ptr<Recorder>& slot, const std::string& file, Micros t) {
    std::string why;
    auto sink = openGifFile(file, false, why, Replace::existing, scale_);
    if (!sink) {
        std::cerr << "cannot write the recording " << why << "\n";
        failures_.push_back(why);
        return;
    }
    slot = std::make_unique<Recorder>(std::move(sink), t);
}

void HeadlessHost::endRecording(std::unique_ptr<Recorder>& slot, Micros t) {
    if (!slot) return;
    std::string why;
    if (!slot->finish(display_->picture(), display_->pictureVersion(), t, why)) {
        std::cerr << "cannot write the recording " << why << (slot->kept() ? " (what came before is kept in it)" : "") << "\n";
        failures_.push_back(why);
    }
    slot.reset();
}

void HeadlessHost::reach(std::size_t item, Micros t) {
    switch (items_[item].kind) {
    case Kind::shot: shoot(item); return;
    case Kind::record: startRecording(recording_, files_[items_[item].file], t); break;
    case Kind::endrecord: endRecording(recording_, t); break;
    case Kind::data:
        scriptData_ = files_[items_[item].file];
        scriptCount_ = 0;
        scriptTables_.keep(true);
        if (running_) {
            // The run under way, from here on.
            std::vector<DataValue> inputs;
            for (const auto& [name, value] : runningInputs_) inputs.push_back({name.c_str(), value});
            scriptTables_.begin(runningName_.c_str(), inputs, t);
        }
        break;
    case Kind::enddata:
        scriptTables_.end(t);
        writeTables(scriptTables_, scriptData_, scriptCount_);
        if (scriptCount_ == 0)
            std::cerr << "no demonstration ran between {data} and {enddata}: no table was written to " << scriptData_ << "\n";
        scriptTables_.keep(false);
        scriptData_.clear();
        break;
    default: break;
    }
    done_[item] = true;
}

void HeadlessHost::begin(const char* demonstration, std::span<const DataValue> inputs, Micros now) {
    running_ = true;
    runningName_ = demonstration;
    runningInputs_.clear();
    for (const DataValue& v : inputs) runningInputs_.emplace_back(v.column, v.value);
    wholeRunTables_.begin(demonstration, inputs, now);
    scriptTables_.begin(demonstration, inputs, now);
}

void HeadlessHost::row(std::span<const DataValue> values, Micros now) {
    wholeRunTables_.row(values, now);
    scriptTables_.row(values, now);
}

void HeadlessHost::amend(const char* column, double value) {
    wholeRunTables_.amend(column, value);
    scriptTables_.amend(column, value);
}

void HeadlessHost::end(Micros now) {
    running_ = false;
    wholeRunTables_.end(now);
    scriptTables_.end(now);
    writeTables(wholeRunTables_, wholeRunData_, wholeRunCount_);
}

void HeadlessHost::writeTables(TableKeeper& keeper, const std::string& file, std::size_t& count) {
    const auto tables = keeper.takeEnded();
    for (const auto& table : tables) {
        const std::string name = numberedName(file, ++count);
        std::string why;
        if (!writeTable(name, *table, why)) {
            std::cerr << "cannot write the table " << why << "\n";
            failures_.push_back(why);
        }
    }
}

void HeadlessHost::attach(const Display& display, KeySink& keys) {
    shown_.show(display);
    display_ = &shown_;
    keys_ = &keys;
    if (!wholeRunFile_.empty()) startRecording(wholeRun_, wholeRunFile_, 0);
}

void HeadlessHost::setTone(int hz) { tones_.push_back({now_, hz}); }

Micros HeadlessHost::timeOf(std::size_t i) const {
    const auto after =
        std::upper_bound(settled_.begin(), settled_.end(), i, [](std::size_t item, const Settled& s) { return item < s.from; });
    if (after == settled_.begin()) return items_[i].time;
    const Settled& s = *(after - 1);
    return std::max(s.at, items_[i].time - s.stood);
}

void HeadlessHost::skipDone() {
    while (head_ < items_.size() && done_[head_]) ++head_;
}

void HeadlessHost::settlePauses(Micros now, bool before) {
    for (;;) {
        while (nextPause_ < pauses_.size() && done_[pauses_[nextPause_]]) ++nextPause_;
        if (nextPause_ == pauses_.size()) return;
        const std::size_t pause = pauses_[nextPause_];
        // A pause after a step waits for the step to end, and one after keys for the keys
        // (a full keyboard buffer may hold them back): they are typed before it.
        if (stepping_ && pause > stepItem_) return;
        if (nextKey() < pause) return;
        const Micros at = timeOf(pause);
        if (before ? at >= now : at > now) return;
        settleFrom(pause, at);
        if (stepping_) return;
    }
}

// The pause goes as in the window (hosts/core/pause.h): a Pause meanwhile changes nothing, a
// step lets the program run to its next picture, and the next key resumes; none of them reaches
// the program, and the time the program stood is taken out of everything that follows, as if
// the machine had stood still. Shots and recordings are not keys.
void HeadlessHost::settleFrom(std::size_t stop, Micros at) {
    std::size_t next = stop + 1;
    for (; next < items_.size(); ++next) {
        if (done_[next] || isMark(items_[next].kind)) continue;
        const Kind kind = items_[next].kind;
        const HostAction action = kind == Kind::key ? HostAction::deliver
            : kind == Kind::step                    ? HostAction::step
                                                    : HostAction::pause;
        if (nextPauseState(PauseState::paused, action).effect != PauseEffect::swallow) break;
        done_[next] = true;
    }
    if (next == items_.size()) scriptUsedUp(at, "stands paused");
    const Micros stood = std::max<Micros>(timeOf(next) - at, 0);
    done_[stop] = true;
    settled_.push_back({stop + 1, (settled_.empty() ? 0 : settled_.back().stood) + stood, at});
    if (items_[next].kind == Kind::step) {
        stepping_ = true;
        stepItem_ = next;
        stepFrom_ = display_->pictureVersion();
    } else {
        done_[next] = true;  // the key that resumed
    }
}

void HeadlessHost::endStepAt(Micros t, bool waitingForKey) {
    if (!stepping_ || (!waitingForKey && display_->pictureVersion() == stepFrom_)) return;
    stepping_ = false;
    settleFrom(stepItem_, t);
}

std::size_t HeadlessHost::nextKey() {
    std::size_t i = std::max(keySearch_, head_);
    while (i < items_.size() && (done_[i] || isMark(items_[i].kind))) ++i;
    keySearch_ = i;
    return i;
}

void HeadlessHost::deliverKeys(Micros now) {
    signals::endIfSignalled();
    now_ = std::max(now_, now);
    endStepAt(now, false);
    // A pause at this very time stands after what the program draws at it (as a shot does).
    settlePauses(now, true);
    // A shot waits until the program has taken every key written before it, so that it shows
    // what those keys did and none of the keys after it.
    bool offered = !keys_->bufferEmpty();
    skipDone();
    for (std::size_t i = head_; i < items_.size(); ++i) {
        if (done_[i]) continue;
        if (timeOf(i) > now) break;
        const ScriptItem& item = items_[i];
        if (item.kind == Kind::shot) {
            if (offered) break;
            // A shot at this very time waits for what the program draws at it, unless a key
            // written after it comes at this time too: the shot is then taken before the key.
            if (timeOf(i) == now && !keyDueAfter(i, now)) break;
            shoot(i);
        } else if (isMark(item.kind)) {
            // A recording starts or ends at its point in program time, whatever the keys do.
            reach(i, timeOf(i));
        } else if (item.kind == Kind::key) {
            // A full keyboard buffer refuses a key; it then waits in the script, never lost.
            if (!keys_->offerKey(item.key)) break;
            done_[i] = true;
            offered = true;
        } else {
            break;  // a pause not yet settled
        }
    }
    skipDone();
}

bool HeadlessHost::keyDueAfter(std::size_t item, Micros now) const {
    for (std::size_t i = item + 1; i < items_.size(); ++i) {
        if (done_[i] || isMark(items_[i].kind)) continue;
        return items_[i].kind == Kind::key && timeOf(i) <= now;
    }
    return false;
}

void HeadlessHost::shoot(std::size_t item) {
    done_[item] = true;
    writeShot(files_[items_[item].file]);
}

void HeadlessHost::writeShot(const std::string& file) {
    std::string error;
    bool written = false;
    if (asShown_) {
        ShownPicture shown;
        asShown(display_->picture(), scale_, shown);
        written = writePng(file, shown.picture(), error);
    } else {
        written = writePng(file, display_->picture(), error);
    }
    if (!written) {
        std::cerr << "cannot write the shot " << error << "\n";
        failures_.push_back(error);
    }
}

void HeadlessHost::passTime(Micros from, Micros to) {
    signals::endIfSignalled();
    endStepAt(from, false);
    settlePauses(to, true);
    // A shot at script time t shows the picture as it stands once the program has done all it
    // does at t, that is when the clock moves past t (unless a key after it came first). A
    // recording holds what stands on view from its start to its end.
    for (; nextMark_ < marks_.size(); ++nextMark_) {
        const std::size_t mark = marks_[nextMark_];
        if (done_[mark]) continue;
        if (stepping_ && mark > stepItem_) break;  // after the step's picture
        const Micros t = timeOf(mark);
        if (t >= to) break;
        now_ = std::max(now_, t);
        reach(mark, t);
    }
    now_ = std::max(now_, to);
    if (wholeRun_ || recording_) {
        const Picture picture = display_->picture();
        const std::uint64_t version = display_->pictureVersion();
        // A recording whose file could not be written on ends at once, keeping what it could.
        for (auto* slot : {&wholeRun_, &recording_}) {
            if (!*slot) continue;
            (*slot)->observe(picture, version, to);
            if ((*slot)->failed()) endRecording(*slot, to);
        }
    }
}

void HeadlessHost::scriptUsedUp(Micros now, const char* what) {
    std::cerr << "the key script is used up: the program " << what << " at " << now / 1000 << " ms of program time\n";
    throw ProgramExit{3};
}

Micros HeadlessHost::waitForKey(Micros now) {
    signals::endIfSignalled();
    for (;;) {
        const std::size_t next = nextKey();
        if (next == items_.size()) scriptUsedUp(now, "waits for a key");
        if (items_[next].kind == Kind::pause) {
            settlePauses(std::max(now, timeOf(next)));
            continue;
        }
        if (items_[next].kind == Kind::step) {
            // No other picture comes before a key: the step ends here.
            if (stepping_) endStepAt(now, true);
            else done_[next] = true;
            continue;
        }
        const Micros t = std::max(now, timeOf(next));
        passTime(now, t);
        deliverKeys(t);
        return t;
    }
}

Micros HeadlessHost::nothingPressed(Micros now, bool idle) {
    signals::endIfSignalled();
    if (nextKey() != items_.size()) {
        // Only waiting: move on to the next key of the script.
        return idle ? waitForKey(now) : now;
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
    // Shots the run did not reach show the picture it ended with; a recording still open ends
    // with the run, and one it did not reach holds that picture alone.
    for (const std::size_t mark : marks_)
        if (!done_[mark]) reach(mark, now_);
    endRecording(recording_, now_);
    endRecording(wholeRun_, now_);
    // A table still open ends with the run, and one the script did not end is written too.
    end(now_);
    if (!scriptData_.empty()) writeTables(scriptTables_, scriptData_, scriptCount_);
    if (!wholeRunData_.empty() && wholeRunCount_ == 0)
        std::cerr << "no demonstration ran: no table was written to " << wholeRunData_ << "\n";
    if (!finalShot_.empty()) writeShot(finalShot_);
}

}  // namespace hosts
