// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the live hosts (the window, the browser) do around the program, decided once: program
// time against real time, the pause, recordings of what is on view, the names of the files they
// save, and the status they show. A host turns its toolkit's events into calls here and renders
// what comes back; it decides none of it itself.
#include <chrono>
#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "hosts/core/host_action.h"
#include "hosts/core/pause.h"
#include "hosts/core/time_map.h"
#include "hosts/files/recorder.h"
#include "hosts/files/table.h"
#include "pc/host.h"

namespace pc {
struct Catalogue;
}

namespace hosts {

// Where a host's saved pictures and recordings go: files in folders, downloads of a page.
class SavedFiles {
public:
    virtual ~SavedFiles() = default;
    // The folders a file may go to, the preferred first: where one cannot take a file, the next
    // is tried. A file's name is its folder's, "/" and its own (inFolder); a page's downloads
    // have one folder of no name, "", and their names are the files' own.
    virtual std::vector<std::string> folders() const { return {""}; }
    // Whether a file of this name is there already: nothing is saved over an earlier file.
    virtual bool taken(const std::string& name) const = 0;
    // The picture as a PNG. False, with the reason, when it could not be saved.
    virtual bool savePicture(const std::string& name, const Picture& picture, std::string& why) = 0;
    // Where a recording's frames go until it is closed, `scale` times as large as they come
    // (hosts::enlarged). Null, with the reason, when nothing can be written there.
    virtual std::unique_ptr<FrameSink> openRecording(const std::string& name, int scale, std::string& why) = 0;
    // A file of these bytes (a table), of this media type. False, with the reason, when not.
    virtual bool saveFile(const std::string& name, const std::vector<std::uint8_t>& bytes, const char* type,
                          std::string& why) = 0;
};

// The name of a file saved at `when`: PROGRAM-DATE-TIME.EXTENSION ("motograf-2026-12-22-093015.png"),
// numbered -2, -3, ... up to -kMostNumbers where the name is taken; the first name where all are.
constexpr int kMostNumbers = 9999;
std::string freshName(const std::string& program, const std::tm& when, const std::function<bool(const std::string&)>& taken,
                      const std::string& extension);

// What a host shows of itself beside the program's picture.
struct HostStatus {
    std::optional<Micros> recorded;  // a recording runs, and holds this much program time
    bool paused = false;
    bool linkTyping = false;  // a link is typing its keys: the user's are not taken meanwhile
    std::string notice;       // for a while: where the last file went, or why it could not be saved
    bool muted = false;
    friend bool operator==(const HostStatus&, const HostStatus&) = default;
};

// The status after the program's title, as the window's title and the page's show it:
// "MOTOGRAF - ● REC 3 s - in pausa (un tasto per riprendere)".
// In the language of catalogue `c` (null: Italian).
std::string statusLine(const std::string& title, const HostStatus& status, const pc::Catalogue* c = nullptr);
// The same without the title: what a screen with no title bar shows ("" when there is nothing).
std::string statusWords(const HostStatus& status, const pc::Catalogue* c = nullptr);
// Whether `after` says something `before` did not: a recording, a pause, a link's keys, the
// silence or a notice that begins. A recording's seconds counting on, or a part that goes, is
// no news.
bool statusNews(const HostStatus& before, const HostStatus& after);
// A message of the catalogues with its "%s" filled in, in order.
std::string filled(const char* format, std::initializer_list<std::string> values);

// Why a file could not be saved, for the status: the file and the system's reason (as writePng
// and the recordings give it, "FILE: reason"), the reason cut short so that a title stays
// readable. `what` names what was not saved: "l'immagine", "la registrazione".
std::string notSavedNotice(const std::string& name, const std::string& error, const std::string& what,
                           const pc::Catalogue* c = nullptr);

class HostCore {
public:
    using Clock = TimeMap::Clock;
    static constexpr Clock::duration kNoticeTime = std::chrono::seconds(4);

    // `title` names the program as its window does ("MOTOGRAF"); its files take the name in
    // small letters. Program time runs `speed` times as fast as real time.
    HostCore(std::string title, double speed, SavedFiles& files);
    ~HostCore();
    HostCore(const HostCore&) = delete;
    HostCore& operator=(const HostCore&) = delete;

    const std::string& title() const { return title_; }
    // The program's name in files: "motograf".
    const std::string& program() const { return program_; }

    // --- Program time. Program time 0 is `now`.
    void start(Clock::time_point now) { time_.start(now); }
    TimeMap& time() { return time_; }
    const TimeMap& time() const { return time_; }
    // What the machine is doing: passing program time from `from` to `to` (a Delay or a frame
    // tick), or, with `to` at its largest, waiting for a key from `from` on.
    void span(Micros from, Micros to) {
        from_ = from;
        to_ = to;
    }
    Micros spanStart() const { return from_; }
    // Program time at `now`, as far as the machine has got: within the span, and standing at
    // the moment a pause began while it lasts.
    Micros programNow(Clock::time_point now) const;

    // --- Keys. What a key of this meaning does, given the pause, at `now`. A pause that begins
    // or ends here (or gives way to a step) is taken out of program time.
    PauseEffect key(HostAction action, Clock::time_point now);
    bool paused() const { return pause_ == PauseState::paused; }
    bool stepping() const { return pause_ == PauseState::stepping; }
    // The program has shown a new picture: a step ends in a pause here.
    void pictureShown(Clock::time_point now);
    // The speaker silenced (Alt+F12, --mute), or heard.
    bool muted() const { return muted_; }
    void setMuted(bool muted) { muted_ = muted; }
    // How long the last pause lasted, in real time.
    Clock::duration lastPause() const { return lastPause_; }

    // --- Saved files. Each says in the status where the file went, or why not.
    // Screenshots and recordings begun from now on are `scale` times the monitor's 640 x 480
    // (1 to kLargestScale; a recording that runs keeps its size).
    void setScale(int scale);
    int scale() const { return scale_; }
    // The picture on view as the monitor shows it (asShown), at the scale.
    void screenshot(const Display& display, Clock::time_point now);
    // Starts a recording of what is on view, or ends the one that runs.
    void toggleRecording(const Display& display, Clock::time_point now);
    bool recording() const { return recorder_ != nullptr; }
    // What is on view has stood up to program time `until`. A recording whose file could not be
    // written on ends here, at `now`, keeping what it could.
    void recordUpTo(const Display& display, Micros until, Clock::time_point now);
    // The recording that runs, if any, ends at program time `at`, keeping all it recorded.
    void endRecording(const Display& display, Micros at, Clock::time_point now);

    // The table on view (null: none), as a workbook or as CSV.
    void saveTable(const DataTable* table, bool workbook, Clock::time_point now);

    // --- The status.
    void setLinkTyping(bool typing) { linkTyping_ = typing; }
    HostStatus status(Clock::time_point now) const;
    std::string statusLine(Clock::time_point now) const { return hosts::statusLine(title_, status(now), catalogue_); }
    // The language of the status's texts, null: Italian (pc/catalogue.h).
    void setCatalogue(const pc::Catalogue* c) { catalogue_ = c; }
    const pc::Catalogue* catalogue() const { return catalogue_; }
    // When the status next changes by itself (a notice goes, a second more is recorded);
    // Clock::time_point::max() when it will not.
    Clock::time_point nextStatusChange(Clock::time_point now) const;

private:
    struct Saved;
    // A new file of this extension in the first of the folders where `save` can write it (it
    // writes the file of the name given, false with the reason when it cannot).
    Saved saveInFolders(const char* extension, const std::function<bool(const std::string&, std::string&)>& save,
                        const char* what) const;
    // What the status says of a file saved, or not saved, so.
    std::string savedNotice(const std::string& done, const Saved& saved, const std::string& what) const;
    std::string freshName(const std::string& folder, const char* extension) const;
    std::vector<std::string> folders() const;  // never none
    void notify(std::string text, Clock::time_point now);
    void say(const char* what, const std::string& error) const;

    std::string title_;
    const pc::Catalogue* catalogue_ = nullptr;
    std::string program_;
    SavedFiles& files_;
    TimeMap time_;
    Micros from_ = 0, to_ = 0;

    PauseState pause_ = PauseState::running;
    Micros pausedAt_ = 0;               // program time when the pause began
    Clock::time_point pauseStarted_{};  // and real time
    Clock::duration lastPause_{};

    int scale_ = 1;
    std::unique_ptr<Recorder> recorder_;
    std::string recordingName_;

    bool linkTyping_ = false;
    bool muted_ = false;
    std::string notice_;
    Clock::time_point noticeUntil_{};
};

}  // namespace hosts
