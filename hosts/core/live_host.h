// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host that lives in real time (the window, the browser): program time kept in step with the
// clock, the keyboard read as events come, the picture shown at the display's pace, and all
// that the core decides around the program. The toolkits override only what they do their own
// way: their clock, their wait for events, their present, how they show the status.
#include <chrono>
#include <memory>
#include <string>

#include "hosts/core/host_action.h"
#include "hosts/core/host_core.h"
#include "hosts/output/palettes.h"
#include "pc/host.h"

namespace hosts {

class LiveHost : public Host {
public:
    using Clock = TimeMap::Clock;

    // `files` is where its screenshots and recordings go.
    LiveHost(std::string title, double speed, std::unique_ptr<SavedFiles> files);

    void attach(const Display& display, KeySink& keys) override;
    void passTime(Micros from, Micros to) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;
    // The table of the demonstration on view is kept, for a key or a button to save.
    DataSink* data() override { return &tables_; }

    // A key pressed, as the toolkit's key table reads it. `forPause` is what it counts as for the
    // pause, where that differs (the window's typed keys arrive as text, yet are keys).
    KeyOutcome key(const KeyMeaning& meaning, bool repeat, HostAction forPause);
    KeyOutcome key(const KeyMeaning& meaning, bool repeat) { return key(meaning, repeat, meaning.action); }
    // The page's REC button: as Shift+F12.
    void toggleRecording();
    // The page's Foto button: as F12, also in a pause, which stays.
    void screenshot();
    // The page's buttons for the table on view: as Ctrl+F12 and Ctrl+Shift+F12.
    void saveTable(bool workbook);
    // The page's buttons for the pause and for a step in it (as Pause and →), and for the sound.
    void togglePause();
    void step();
    void setMuted(bool muted);
    // Screenshots and recordings from now on `scale` times the monitor's 640 x 480 (--scale, the
    // page's setting).
    void setScale(int scale) { core_.setScale(scale); }
    bool muted() const { return core_.muted(); }
    // The colours the picture is shown, saved and recorded in (--palette, the page's setting);
    // at any time, the picture on view shown again in them.
    void setPalette(Palette palette) { shown_.setPalette(palette); }
    // The language of the status (pc/catalogue.h), null: Italian.
    void setCatalogue(const pc::Catalogue* c) { core_.setCatalogue(c); }
    // The program's tone, heard unless paused or muted.
    void setTone(int hz) final;
    // The table on view (null: none yet), for the page's chart: it grows a row a picture, and a
    // new run of a demonstration makes a new one (tableSerial counts them).
    const DataTable* tableOnView() const { return tables_.onView(); }
    std::uint64_t tableSerial() const { return tables_.serial(); }

    // Program time now, by the clock.
    Micros programNow() const { return core_.time().programAt(now()); }

protected:
    // How a wait for events goes.
    struct Wait {
        bool stopOnKey = false;  // a key accepted ends it
        bool forKey = false;     // the program does nothing but wait for a key
        Micros programTime = 0;  // where program time stands meanwhile
    };

    // --- What each toolkit does its own way.
    virtual Clock::time_point now() const = 0;
    // Waits for the toolkit's events until `until` (Clock::time_point::max(): no deadline) or
    // the first event, and handles what came: keys through key(), the window's own events.
    virtual void waitForEvents(Clock::time_point until, const Wait& wait) = 0;
    // Handles what came meanwhile, without waiting.
    virtual void takeEvents(Micros programTime) = 0;
    // Shows the picture on view if it has changed and the display is ready for it.
    virtual void presentIfDue(Clock::time_point now) = 0;
    // Shows the status: the window's title, the page's.
    // The status as the title shows it (`line`), as a screen without a title shows it (`words`),
    // and whether it has news since it was last rendered.
    struct StatusShown {
        std::string line, words;
        bool news = false;
    };
    virtual void renderStatus(const StatusShown& status) = 0;
    // The pause begins or ends.
    virtual void pauseChanged(bool) {}
    // The speaker sounds at `hz` (0: silent).
    virtual void setSound(int hz) = 0;
    virtual void toggleFullScreen() = 0;
    // Hands a key to the keyboard buffer; false when it is not taken.
    virtual bool offer(Key key) { return keys_->offerKey(key); }

    // Lets real time pass until `deadline`, taking events, presenting and standing still while
    // paused (which moves the deadline on by the time stood). With stopOnKey it returns as soon
    // as a key has been accepted. Returns whether one was.
    bool sleepUntil(Clock::time_point deadline, const Wait& wait);
    // A Pause taken among the events holds the program here until the key that resumes it.
    void holdIfPaused(Micros programTime);
    // The status again, now that it may have changed.
    void showStatus();
    // Program time has reached `t`: the recording holds what stood until then.
    Micros reached(Micros t);

    std::unique_ptr<SavedFiles> files_;  // before the core, which keeps it
    HostCore core_;
    TableKeeper tables_;
    ShownDisplay shown_;                // the machine's display in the palette's colours
    const Display* display_ = nullptr;  // that, once attached
    KeySink* keys_ = nullptr;
    bool keyAccepted_ = false;

private:
    // While paused: the program stands still until the key that resumes it.
    Clock::time_point standStill(Clock::time_point deadline, Micros programTime);
    // A step ends in a pause once the picture on view has changed, or where the program waits
    // for a key.
    void endStepAt(bool waitingForKey);
    // The speaker, as the tone, the pause and the sound's setting have it.
    void sound();

    int tone_ = 0;
    std::uint64_t stepFrom_ = 0;  // the picture on view when the step began

    Clock::time_point nextStatus_ = Clock::time_point::max();
    HostStatus lastStatus_;  // as last rendered
};

}  // namespace hosts
