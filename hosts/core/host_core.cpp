// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/core/host_core.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "pc/catalogue.h"

namespace hosts {

std::string freshName(const std::string& program, const std::tm& when, const std::function<bool(const std::string&)>& taken,
                      const std::string& extension) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when);
    const std::string base = program + "-" + stamp;
    std::string name = base + "." + extension;
    for (int n = 2; taken(name); ++n) name = base + "-" + std::to_string(n) + "." + extension;
    return name;
}

std::string filled(const char* format, std::initializer_list<std::string> values) {
    std::string out;
    auto next = values.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's' && next != values.end()) {
            out += *next++;
            ++p;
        } else {
            out.push_back(*p);
        }
    }
    return out;
}

std::string statusLine(const std::string& title, const HostStatus& status, const pc::Catalogue* c) {
    using pc::translate;
    std::string line = title;
    if (status.recorded) line += " - \u25CF REC " + std::to_string(std::max<Micros>(*status.recorded, 0) / 1'000'000) + " s";
    if (status.paused) line += std::string(" - ") + translate(c, "in pausa (un tasto per riprendere)");
    if (status.linkTyping) line += std::string(" - ") + translate(c, "tasti del collegamento");
    if (status.muted) line += std::string(" - ") + translate(c, "audio spento");
    if (!status.notice.empty()) line += " - " + status.notice;
    return line;
}

namespace {

// The file and the system's reason, the reason cut short so that a title stays readable.
std::string fileAndReason(const std::string& name, const std::string& error) {
    constexpr std::size_t kLongest = 40;
    std::string why = error;
    if (why.rfind(name + ": ", 0) == 0) why.erase(0, name.size() + 2);
    if (why.size() > kLongest) {
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(why[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        why = why.substr(0, cut) + "...";
    }
    return name + (why.empty() ? "" : ": " + why);
}

}  // namespace

std::string notSavedNotice(const std::string& name, const std::string& error, const std::string& what, const pc::Catalogue* c) {
    return filled(pc::translate(c, "impossibile salvare %s %s"), {what, fileAndReason(name, error)});
}

HostCore::HostCore(std::string title, double speed, SavedFiles& files) : title_(std::move(title)), files_(files), time_(speed) {
    program_ = title_;
    std::transform(program_.begin(), program_.end(), program_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

HostCore::~HostCore() = default;

Micros HostCore::programNow(Clock::time_point now) const {
    if (paused()) return pausedAt_;
    return std::clamp(time_.programAt(now), from_, std::max(from_, to_));
}

PauseEffect HostCore::key(HostAction action, Clock::time_point now) {
    const PauseStep step = nextPauseState(pause_, action);
    if (step.effect == PauseEffect::begin) {
        pausedAt_ = programNow(now);
        pauseStarted_ = now;
    } else if ((step.effect == PauseEffect::end || step.effect == PauseEffect::step) && paused()) {
        // Program time goes on from where it stood; a step running ends with no time stood.
        lastPause_ = std::max(now - pauseStarted_, Clock::duration::zero());
        time_.standStill(lastPause_);
    } else if (step.effect == PauseEffect::end) {
        lastPause_ = Clock::duration::zero();
    }
    pause_ = step.state;
    return step.effect;
}

void HostCore::pictureShown(Clock::time_point now) {
    if (afterPicture(pause_) == pause_) return;
    pausedAt_ = programNow(now);
    pauseStarted_ = now;
    pause_ = afterPicture(pause_);
}

std::string HostCore::freshName(const char* extension) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return hosts::freshName(
        program_, local, [this](const std::string& f) { return files_.taken(f); }, extension);
}

// On standard error too, where the program's messages go (the title's are short).
void HostCore::say(const char* what, const std::string& error) const {
    std::fprintf(stderr, "%s: %s %s\n", program_.c_str(), what, error.c_str());
}

void HostCore::notify(std::string text, Clock::time_point now) {
    notice_ = std::move(text);
    noticeUntil_ = now + kNoticeTime;
}

void HostCore::setScale(int scale) { scale_ = std::clamp(scale, 1, kLargestScale); }

void HostCore::screenshot(const Display& display, Clock::time_point now) {
    const std::string name = freshName("png");
    std::string error;
    ShownPicture shown;
    asShown(display.picture(), scale_, shown);
    if (files_.savePicture(name, shown.picture(), error)) {
        notify(filled(pc::translate(catalogue_, "immagine salvata in %s"), {name}), now);
    } else {
        notify(notSavedNotice(name, error, pc::translate(catalogue_, "l'immagine"), catalogue_), now);
        say("cannot save the screenshot", error);
    }
}

void HostCore::saveTable(const DataTable* table, bool workbook, Clock::time_point now) {
    if (table == nullptr) {
        notify(pc::translate(catalogue_, "nessuna tabella da salvare: nessuna dimostrazione in corso"), now);
        return;
    }
    const std::string name = freshName(workbook ? "xlsx" : "csv");
    std::string error;
    std::string why;
    const std::vector<std::uint8_t> bytes = tableFileOf(*table, workbook, why);
    if (!why.empty()) error = name + ": " + why;
    const char* type = workbook ? "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" : "text/csv";
    if (error.empty() && files_.saveFile(name, bytes, type, error)) {
        notify(filled(pc::translate(catalogue_, "tabella salvata in %s (%s righe)"), {name, std::to_string(table->rows())}), now);
    } else {
        notify(notSavedNotice(name, error, pc::translate(catalogue_, "la tabella"), catalogue_), now);
        say("cannot save the table", error);
    }
}

void HostCore::toggleRecording(const Display& display, Clock::time_point now) {
    if (recorder_) {
        endRecording(display, programNow(now), now);
        return;
    }
    const std::string name = freshName("gif");
    std::string error;
    auto sink = files_.openRecording(name, scale_, error);
    if (!sink) {
        notify(notSavedNotice(name, error, pc::translate(catalogue_, "la registrazione"), catalogue_), now);
        say("cannot record", error);
        return;
    }
    recorder_ = std::make_unique<Recorder>(std::move(sink), programNow(now));
    recordingName_ = name;
    notice_.clear();
}

void HostCore::recordUpTo(const Display& display, Micros until, Clock::time_point now) {
    if (!recorder_) return;
    recorder_->observe(display.picture(), display.pictureVersion(), until);
    if (recorder_->failed()) endRecording(display, until, now);
}

void HostCore::endRecording(const Display& display, Micros at, Clock::time_point now) {
    if (!recorder_) return;
    std::string error;
    const Micros length = std::max<Micros>(at - recorder_->start(), 0);
    const bool ok = recorder_->finish(display.picture(), display.pictureVersion(), at, error);
    const bool kept = !ok && recorder_->kept();
    recorder_.reset();
    if (ok) {
        notify(filled(pc::translate(catalogue_, "registrazione salvata in %s (%s s)"),
                      {recordingName_, std::to_string((length + 500'000) / 1'000'000)}),
               now);
    } else if (kept) {
        // What was recorded before the file failed is in it, and reads to its end.
        notify(filled(pc::translate(catalogue_, "registrazione interrotta in %s"), {fileAndReason(recordingName_, error)}), now);
        say("cannot save all the recording", error + " (what came before is kept)");
    } else {
        notify(notSavedNotice(recordingName_, error, pc::translate(catalogue_, "la registrazione"), catalogue_), now);
        say("cannot save the recording", error);
    }
}

HostStatus HostCore::status(Clock::time_point now) const {
    HostStatus s;
    if (recorder_) s.recorded = programNow(now) - recorder_->start();
    s.paused = paused() || stepping();
    s.linkTyping = linkTyping_;
    s.muted = muted_;
    if (now < noticeUntil_) s.notice = notice_;
    return s;
}

HostCore::Clock::time_point HostCore::nextStatusChange(Clock::time_point now) const {
    auto next = Clock::time_point::max();
    if (!notice_.empty() && now < noticeUntil_) next = noticeUntil_;
    if (recorder_ && !paused()) {
        // The seconds recorded change on the second of program time.
        const Micros recorded = std::max<Micros>(programNow(now) - recorder_->start(), 0);
        const Micros left = 1'000'000 - recorded % 1'000'000;
        const auto real = std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(left) / time_.speed()) + 1);
        next = std::min(next, now + std::chrono::duration_cast<Clock::duration>(real));
    }
    return next;
}

}  // namespace hosts
