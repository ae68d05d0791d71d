// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The headless host: keys from a script, pictures to PNG files, time from the program alone.
// No sleeping: an animation of minutes runs in moments, and the same script always gives the
// same pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/files/recorder.h"
#include "hosts/files/table.h"
#include "hosts/keyboard/key_script.h"
#include "hosts/output/palettes.h"
#include "pc/host.h"

namespace hosts {

struct HeadlessOptions {
    KeyScript script;
    std::string finalShot;       // written when the run ends; empty: none
    std::string record;          // a recording of the whole run; empty: none
    std::string data;            // the tables of the whole run (--data); empty: none
    Micros linger = 60'000'000;  // how long a program that only polls may go on after the script
    // Shots as the monitor shows them (asShown) rather than the adapter's own pixels.
    bool asShown = false;
    int scale = 1;                        // shots (as shown) and recordings this many times the monitor's 640 x 480
    Palette palette = Palette::original;  // the colours of the shots and recordings
};

class HeadlessHost final : public Host, private DataSink {
public:
    explicit HeadlessHost(HeadlessOptions options);
    ~HeadlessHost() override;

    void attach(const Display& display, KeySink& keys) override;
    bool openGraphics() override { return true; }
    void setTone(int hz) override;
    void deliverKeys(Micros now) override;
    void passTime(Micros from, Micros to) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;
    DataSink* data() override { return tables_ ? this : nullptr; }

    struct ToneChange {
        Micros time;
        int hz;
    };
    const std::vector<ToneChange>& tones() const { return tones_; }
    // Shots and recordings that could not be written (with the reason).
    const std::vector<std::string>& failures() const { return failures_; }

private:
    using Kind = ScriptItem::Kind;

    // Script time of item i once the pauses settled before it are taken out.
    Micros timeOf(std::size_t i) const;
    [[noreturn]] void scriptUsedUp(Micros now, const char* what);
    // Takes out of the script the pauses reached by program time `now` (all those at or before
    // it, or only those before it when `before` is set), with the keys that end them.
    void settlePauses(Micros now, bool before = false);
    // The next key the program has still to get, if any.
    std::size_t nextKey();
    void shoot(std::size_t item);
    // Writes the picture on view to `file` as the options say; false (said, and kept among the
    // failures) when it could not.
    void writeShot(const std::string& file);
    // Whether the next item after `item` that is not a mark is a key due by `now`.
    bool keyDueAfter(std::size_t item, Micros now) const;
    // A pause (or a step's end) at `stop`, program time `at`: the items after it that it
    // swallows, and the step or the key that ends it.
    void settleFrom(std::size_t stop, Micros at);
    // A step that runs ends in a pause once the picture on view has changed, or where the
    // program waits for a key.
    void endStepAt(Micros t, bool waitingForKey);
    // A mark of the script reached at program time t: a shot, or the start or end of a recording.
    void reach(std::size_t item, Micros t);
    void startRecording(std::unique_ptr<Recorder>& slot, const std::string& file, Micros t);
    void endRecording(std::unique_ptr<Recorder>& slot, Micros t);
    void skipDone();

    // The tables, as the demonstrations give them: to the whole run's file and to the script's
    // {data FILE} while it is open.
    void begin(const char* demonstration, std::span<const DataValue> inputs, Micros now) override;
    void row(std::span<const DataValue> values, Micros now) override;
    void amend(const char* column, double value) override;
    void end(Micros now) override;
    // The tables ended in `keeper` written under `file`, numbered from `count` on.
    void writeTables(TableKeeper& keeper, const std::string& file, std::size_t& count);

    // A pause that has been settled: items from `from` on arrive `stood` later in script time
    // than written (the sum over every pause settled so far), but not before `at`.
    struct Settled {
        std::size_t from;
        Micros stood;
        Micros at;
    };

    ShownDisplay shown_;                // the machine's display in the palette's colours
    const Display* display_ = nullptr;  // that, once attached
    KeySink* keys_ = nullptr;
    std::vector<ScriptItem> items_;
    std::vector<std::string> files_;  // of the shots and recordings
    std::vector<bool> done_;
    std::size_t head_ = 0;             // items before it are all done
    std::vector<std::size_t> pauses_;  // the pauses and shots, in script order, each walked once
    std::size_t nextPause_ = 0;
    std::vector<std::size_t> marks_;  // the shots, records and endrecords, in script order
    std::size_t nextMark_ = 0;
    std::size_t keySearch_ = 0;  // no key before it is still to come
    std::vector<Settled> settled_;
    bool stepping_ = false;  // a step runs: the items after stepItem_ wait for its picture
    std::size_t stepItem_ = 0;
    std::uint64_t stepFrom_ = 0;  // the picture on view when it began
    std::string finalShot_;
    bool asShown_;
    int scale_;
    std::string wholeRunFile_;
    std::unique_ptr<Recorder> wholeRun_;   // --record
    std::unique_ptr<Recorder> recording_;  // {record FILE}, until {endrecord}
    bool tables_ = false;                  // some table is asked for
    std::string wholeRunData_;             // --data
    TableKeeper wholeRunTables_;
    std::size_t wholeRunCount_ = 0;
    std::string scriptData_;  // {data FILE}, until {enddata}; empty: none open
    TableKeeper scriptTables_;
    std::size_t scriptCount_ = 0;
    // The demonstration whose run is under way, as it began: a {data FILE} in the middle of it
    // takes the rest of it.
    bool running_ = false;
    std::string runningName_;
    std::vector<std::pair<std::string, double>> runningInputs_;
    Micros linger_;
    bool lingering_ = false;
    Micros lingerStart_ = 0;
    Micros now_ = 0;
    std::vector<ToneChange> tones_;
    std::vector<std::string> failures_;
};

}  // namespace hosts
