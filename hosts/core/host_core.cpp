// SPDX-License-Identifier: GPL-3.0-or-later
#include "hosts/core/host_core.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

#include "hosts/files/save_folders.h"
#include "pc/catalogue.h"

namespace hosts {

// Carries out what the host does around a running program: pausing its time, saving pictures,
// tables and recordings, and wording the title that reports it. key() and pictureShown() move the
// pause state, and programNow() gives the matching program time, which also stamps recordings. A
// save goes through saveInFolders(), which looks for a free name in one folder after another until
// a write succeeds; savedNotice() words the outcome and notify() keeps it. status() then gathers
// recording, pause, sound and notice for statusLine(), and nextStatusChange() tells when that text
// will next change by itself.
std::string freshName(const std::string& program, const std::tm& when, const std::function<bool(const std::string&)>& taken,
                      const std::string& extension) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &when);
    const std::string base = program + "-" + stamp;
    const std::string first = base + "." + extension;
    std::string name = first;
    // A folder that cannot be looked into has every name taken: its first is tried there, and
    // the reason why it cannot be written is told.
    for (int n = 2; taken(name); ++n) {
        if (n > kMostNumbers) return first;
        // Numbering starts at 2, so a second file within the same second ends in -2; the last
        // number tried is kMostNumbers.
        name = base + "-" + std::to_string(n) + "." + extension;
    }
    return name;
}

// Values are put in from left to right and are not searched again, so a %s inside a file name
// stays as it is. A %s with no value left is copied literally, and values left over are dropped.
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

std::string statusWords(const HostStatus& status, const pc::Catalogue* c) {
    using pc::translate;
    std::string words;
    const auto add = [&](const std::string& part) { words += (words.empty() ? "" : " - ") + part; };
    // Whole seconds completed, not rounded: 2,900,000 microseconds show as 2 s.
    if (status.recorded) add("\u25CF REC " + std::to_string(std::max<Micros>(*status.recorded, 0) / 1'000'000) + " s");
    if (status.paused) add(translate(c, "in pausa (un tasto per riprendere)"));
    if (status.linkTyping) add(translate(c, "tasti del collegamento"));
    if (status.muted) add(translate(c, "audio spento"));
    if (!status.notice.empty()) add(status.notice);
    return words;
}

std::string statusLine(const std::string& title, const HostStatus& status, const pc::Catalogue* c) {
    const std::string words = statusWords(status, c);
    return words.empty() ? title : title + " - " + words;
}

// Tells beginnings only: a pause or recording that ends, one more second recorded or a notice that
// disappears gives false. A notice replaced by one with different words counts as news.
bool statusNews(const HostStatus& before, const HostStatus& after) {
    return (after.recorded && !before.recorded) || (after.paused && !before.paused) || (after.linkTyping && !before.linkTyping) ||
        (after.muted && !before.muted) || (!after.notice.empty() && after.notice != before.notice);
}

namespace {

// The system's reason without the file's name before it ("PATH: reason", "PATH cannot be
// written: reason"), cut short so that a title stays readable.
std::string shortReason(const std::string& name, const std::string& error) {
    constexpr std::size_t kLongest = 40;
    std::string why = error;
    for (const std::string& prefix : {name + ": ", name + " cannot be written: "})
        if (why.rfind(prefix, 0) == 0) {
            // At most one prefix is taken off, and only at the very start of the message.
            why.erase(0, prefix.size());
            break;
        }
    if (why.size() > kLongest) {
        // The limit counts bytes, so the result has at most 43 with the dots. If a two-byte letter
        // fills bytes 39 and 40, the cut moves back to 39 and the letter is dropped whole.
        std::size_t cut = kLongest;
        while (cut > 0 && (static_cast<unsigned char>(why[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        why = why.substr(0, cut) + "...";
    }
    return why;
}

// The file and the system's reason in short.
std::string fileAndReason(const std::string& name, const std::string& error) {
    const std::string why = shortReason(name, error);
    return name + (why.empty() ? "" : ": " + why);
}

}  // namespace

std::string notSavedNotice(const std::string& name, const std::string& error, const std::string& what, const pc::Catalogue* c) {
    return filled(pc::translate(c, "impossibile salvare %s %s"), {what, fileAndReason(name, error)});
}

// A file saved, or the reasons why not: in the folders tried before it, and where it was first
// tried when it went nowhere.
struct HostCore::Saved {
    bool ok = false;
    std::string path;                                         // where it went; where it was first tried, when nowhere
    std::string error;                                        // why not there, when nowhere
    // After a failure everywhere, this includes the folder that path is in.
    std::vector<std::pair<std::string, std::string>> passed;  // the folders that could not take it, and why in short
};

HostCore::HostCore(std::string title, double speed, SavedFiles& files) : title_(std::move(title)), files_(files), time_(speed) {
    // The title in lower case begins the names of saved files and the messages on standard error.
    program_ = title_;
    std::transform(program_.begin(), program_.end(), program_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
}

HostCore::~HostCore() = default;

Micros HostCore::programNow(Clock::time_point now) const {
    if (paused()) return pausedAt_;
    // std::clamp needs a lower bound that does not exceed the upper one, hence the max for when
    // to_ is behind from_.
    return std::clamp(time_.programAt(now), from_, std::max(from_, to_));
}

PauseEffect HostCore::key(HostAction action, Clock::time_point now) {
    // The new state is kept aside until the end of the method: programNow() and paused() below
    // must still answer for the state before the key.
    const PauseStep step = nextPauseState(pause_, action);
    if (step.effect == PauseEffect::begin) {
        pausedAt_ = programNow(now);
        pauseStarted_ = now;
    } else if ((step.effect == PauseEffect::end || step.effect == PauseEffect::step) && paused()) {
        // Program time goes on from where it stood; a step running ends with no time stood.
        lastPause_ = std::max(now - pauseStarted_, Clock::duration::zero());
        // The real time spent in the pause is taken out of the clock, so program time resumes from
        // pausedAt_ rather than jumping ahead.
        time_.standStill(lastPause_);
    } else if (step.effect == PauseEffect::end) {
        lastPause_ = Clock::duration::zero();
    }
    pause_ = step.state;
    return step.effect;
}

// Completes a step: the picture it was waiting for stops the program again, and a new pause starts
// at this moment. In a state that a picture does not change, nothing happens.
void HostCore::pictureShown(Clock::time_point now) {
    if (afterPicture(pause_) == pause_) return;
    pausedAt_ = programNow(now);
    pauseStarted_ = now;
    pause_ = afterPicture(pause_);
}

std::string HostCore::freshName(const std::string& folder, const char* extension) const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return inFolder(folder,
                    hosts::freshName(
                        program_, local, [&](const std::string& f) { return files_.taken(inFolder(folder, f)); }, extension));
}

std::vector<std::string> HostCore::folders() const {
    auto folders = files_.folders();
    // One empty folder name takes the place of an empty list, so saveInFolders() makes at least
    // one attempt and saveTable() can call front().
    if (folders.empty()) folders.emplace_back();
    return folders;
}

HostCore::Saved HostCore::saveInFolders(const char* extension, const std::function<bool(const std::string&, std::string&)>& save,
                                        const char* what) const {
    Saved saved;
    for (const std::string& folder : folders()) {
        // The name is looked for again in each folder, since one that is free here may be taken in
        // the next.
        const std::string path = freshName(folder, extension);
        std::string error;
        if (save(path, error)) {
            saved.ok = true;
            saved.path = path;
            if (!saved.passed.empty()) std::fprintf(stderr, "%s: saved %s instead\n", program_.c_str(), path.c_str());
            return saved;
        }
        say(what, error);
        // The first failure is the one reported in full. With three folders refusing, path and
        // error describe the first, and passed holds all three.
        if (saved.passed.empty()) {
            saved.path = path;
            saved.error = error;
        }
        saved.passed.emplace_back(folder, shortReason(path, error));
    }
    return saved;
}

std::string HostCore::savedNotice(const std::string& done, const Saved& saved, const std::string& what) const {
    if (!saved.ok) {
        std::string notice = notSavedNotice(saved.path, saved.error, what, catalogue_);
        // The first folder is already covered by the notice, so three failures count as 2 others.
        const std::size_t others = saved.passed.empty() ? 0 : saved.passed.size() - 1;
        if (others == 1) notice += pc::translate(catalogue_, " (né in un'altra cartella)");
        if (others > 1) notice += filled(pc::translate(catalogue_, " (né in altre %s cartelle)"), {std::to_string(others)});
        return notice;
    }
    std::string notice = done;
    for (const auto& [folder, why] : saved.passed)
        notice += why.empty() ? filled(pc::translate(catalogue_, ", non in %s"), {folder})
                              : filled(pc::translate(catalogue_, ", non in %s: %s"), {folder, why});
    return notice;
}

// On standard error too, where the program's messages go (the title's are short).
void HostCore::say(const char* what, const std::string& error) const {
    std::fprintf(stderr, "%s: %s %s\n", program_.c_str(), what, error.c_str());
}

void HostCore::notify(std::string text, Clock::time_point now) {
    // A newer notice replaces the older one and starts its time again.
    notice_ = std::move(text);
    noticeUntil_ = now + kNoticeTime;
}

void HostCore::setScale(int scale) { scale_ = std::clamp(scale, 1, kLargestScale); }

void HostCore::screenshot(const Display& display, Clock::time_point now) {
    // Scaled once, before a folder is tried, so a second attempt writes the same picture.
    ShownPicture shown;
    asShown(display.picture(), scale_, shown);
    const Picture picture = shown.picture();
    const Saved saved = saveInFolders(
        "png", [&](const std::string& path, std::string& error) { return files_.savePicture(path, picture, error); },
        "cannot save the screenshot");
    notify(savedNotice(filled(pc::translate(catalogue_, "immagine salvata in %s"), {saved.path}), saved,
                       pc::translate(catalogue_, "l'immagine")),
           now);
}

void HostCore::saveTable(const DataTable* table, bool workbook, Clock::time_point now) {
    if (table == nullptr) {
        notify(pc::translate(catalogue_, "nessuna tabella da salvare: nessuna dimostrazione in corso"), now);
        return;
    }
    std::string why;
    // A reason left in why marks the failure; the bytes are not looked at to decide.
    const std::vector<std::uint8_t> bytes = tableFileOf(*table, workbook, why);
    if (!why.empty()) {
        // Not a matter of the folder: no other is tried.
        const std::string name = freshName(folders().front(), workbook ? "xlsx" : "csv");
        // The name is put before the reason in the form that shortReason() strips, so the notice
        // does not show it twice.
        notify(notSavedNotice(name, name + ": " + why, pc::translate(catalogue_, "la tabella"), catalogue_), now);
        say("cannot save the table", name + ": " + why);
        return;
    }
    const char* type = workbook ? "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet" : "text/csv";
    const Saved saved = saveInFolders(
        workbook ? "xlsx" : "csv",
        [&](const std::string& path, std::string& error) { return files_.saveFile(path, bytes, type, error); },
        "cannot save the table");
    notify(savedNotice(
               filled(pc::translate(catalogue_, "tabella salvata in %s (%s righe)"), {saved.path, std::to_string(table->rows())}),
               saved, pc::translate(catalogue_, "la tabella")),
           now);
}

void HostCore::toggleRecording(const Display& display, Clock::time_point now) {
    if (recorder_) {
        endRecording(display, programNow(now), now);
        return;
    }
    // Declared outside the callback so that the sink opened by the successful attempt outlives it;
    // it stays null when all the folders refuse.
    std::unique_ptr<FrameSink> sink;
    const Saved saved = saveInFolders(
        "gif",
        [&](const std::string& path, std::string& error) {
            sink = files_.openRecording(path, scale_, error);
            return sink != nullptr;
        },
        "cannot record");
    if (!sink) {
        notify(savedNotice("", saved, pc::translate(catalogue_, "la registrazione")), now);
        return;
    }
    // The start is in program time, so pauses add nothing to the length recorded.
    recorder_ = std::make_unique<Recorder>(std::move(sink), programNow(now));
    recordingName_ = saved.path;
    // Where it goes is said at its end; at its start only when that is not the folder it was
    // meant for.
    notice_.clear();
    if (!saved.passed.empty())
        notify(savedNotice(filled(pc::translate(catalogue_, "registrazione in %s"), {saved.path}), saved,
                           pc::translate(catalogue_, "la registrazione")),
               now);
}

void HostCore::recordUpTo(const Display& display, Micros until, Clock::time_point now) {
    if (!recorder_) return;
    recorder_->observe(display.picture(), display.pictureVersion(), until);
    // A recording that has failed is ended here, without waiting for the key to be pressed again.
    if (recorder_->failed()) endRecording(display, until, now);
}

void HostCore::endRecording(const Display& display, Micros at, Clock::time_point now) {
    if (!recorder_) return;
    std::string error;
    // The length, like kept below, has to be read before the reset destroys the recorder.
    const Micros length = std::max<Micros>(at - recorder_->start(), 0);
    const bool ok = recorder_->finish(display.picture(), display.pictureVersion(), at, error);
    const bool kept = !ok && recorder_->kept();
    recorder_.reset();
    if (ok) {
        // Rounded to the nearest second, unlike the running count in the title: 2,600,000
        // microseconds give 3 s.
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
    // A step in progress still counts as a pause, so the title does not lose the word while the
    // next picture is awaited.
    s.paused = paused() || stepping();
    s.linkTyping = linkTyping_;
    s.muted = muted_;
    if (now < noticeUntil_) s.notice = notice_;
    return s;
}

// time_point::max() means that no change is due by itself. In a pause the recorded seconds stand
// still, so they ask for no wake-up.
HostCore::Clock::time_point HostCore::nextStatusChange(Clock::time_point now) const {
    auto next = Clock::time_point::max();
    if (!notice_.empty() && now < noticeUntil_) next = noticeUntil_;
    if (recorder_ && !paused()) {
        // The seconds recorded change on the second of program time.
        const Micros recorded = std::max<Micros>(programNow(now) - recorder_->start(), 0);
        // With 2,300,000 recorded, 700,000 microseconds of program time are left, which is 350,000
        // real ones at speed 2. The microsecond added below makes up for the truncation, so the
        // wake-up does not come before the second has turned.
        const Micros left = 1'000'000 - recorded % 1'000'000;
        const auto real = std::chrono::microseconds(static_cast<std::int64_t>(static_cast<double>(left) / time_.speed()) + 1);
        next = std::min(next, now + std::chrono::duration_cast<Clock::duration>(real));
    }
    return next;
}

}  // namespace hosts
