#pragma once
// The headless host: keys from a script, pictures to PNG files, time from the program alone.
// No sleeping: an animation of minutes runs in moments, and the same script always gives the
// same pixels.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "hosts/headless/key_script.h"
#include "pc/host.h"

namespace hosts {

struct HeadlessOptions {
    KeyScript script;
    std::string finalShot;                // written when the run ends; empty: none
    Micros linger = 60'000'000;           // how long a program that only polls may go on after the script
};

class HeadlessHost final : public Host {
public:
    explicit HeadlessHost(HeadlessOptions options);

    void attach(const Display& display, KeySink& keys) override;
    bool openGraphics() override { return true; }
    void setTone(int hz) override;
    void deliverKeys(Micros now) override;
    void passTime(Micros from, Micros to) override;
    Micros waitForKey(Micros now) override;
    Micros nothingPressed(Micros now, bool idle) override;
    void finish(int exitCode) override;

    struct ToneChange {
        Micros time;
        int hz;
    };
    const std::vector<ToneChange>& tones() const { return tones_; }
    // Files written, and shots that could not be written (with the reason).
    const std::vector<std::string>& failures() const { return failures_; }

private:
    [[noreturn]] void scriptUsedUp(Micros now, const char* what);
    // Takes out of the script the pauses reached by program time `now` (all those at or before
    // it, or only those before it when `before` is set), with the keys that end them.
    void settlePauses(Micros now, bool before = false);
    void shoot(const std::string& file);

    const Display* display_ = nullptr;
    KeySink* keys_ = nullptr;
    std::deque<ScriptKey> pending_;
    std::deque<ScriptShot> shots_;
    std::string finalShot_;
    Micros linger_;
    bool lingering_ = false;
    Micros lingerStart_ = 0;
    Micros now_ = 0;
    std::vector<ToneChange> tones_;
    std::vector<std::string> failures_;
};

}  // namespace hosts
