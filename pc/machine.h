// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The emulated PC: video adapter, keyboard and console, speaker and clock, talking to one host.
// One machine exists per run; the operations of platform/graphics.h act on the current one.
#include <cstdint>
#include <iosfwd>

#include "pc/adapter.h"
#include "pc/console.h"
#include "pc/host.h"

namespace pc {

struct Catalogue;

struct MachineOptions {
    bool strokedFont = true;               // false: the stroked font cannot be loaded
    const Catalogue* catalogue = nullptr;  // the language of the screens' texts; null: Italian
};

class Machine final : public hosts::Display, public hosts::KeySink {
public:
    static constexpr hosts::Micros kFrameTicksPerSecond = 60;

    explicit Machine(hosts::Host& host, MachineOptions options = {});
    ~Machine();
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    // The machine the platform operations act on; throws std::logic_error when there is none.
    static Machine& current();
    static Machine* currentOrNull();

    Adapter& adapter() { return adapter_; }
    Console& console() { return console_; }
    Keyboard& keyboard() { return keyboard_; }
    hosts::Host& host() { return host_; }
    // The catalogue of the run's language, null in Italian (pc/catalogue.h).
    const Catalogue* catalogue() const { return catalogue_; }

    // --- graphics on and off ---
    int initGraph(int& driver, int& mode);
    void closeGraph() { adapter_.close(); }

    // --- keyboard ---
    char waitKey();     // ReadKey: the next code, waiting for a key if there is none
    bool keyPressed();  // KeyPressed: a key waits, none taken

    // --- time and speaker ---
    hosts::Micros now() const { return now_; }
    void delay(unsigned ms);
    void paceFrame();
    void sound(unsigned hz);
    void noSound();
    unsigned tone() const { return tone_; }

    // Every platform operation other than KeyPressed counts as activity: a KeyPressed that
    // follows two others with no activity and no time between them is a program only waiting.
    void noteActivity() { ++activity_; }

    // --- tracing of platform operations ---
    void setTrace(std::ostream* out) { trace_ = out; }
    std::ostream* trace() const { return trace_; }

    // --- what the host sees ---
    hosts::Picture picture() const override { return adapter_.picture(); }
    std::uint64_t pictureVersion() const override { return adapter_.version(); }
    bool offerKey(hosts::Key key) override { return keyboard_.offer(key); }
    bool bufferEmpty() const override { return !keyboard_.hasKey(); }

private:
    void moveClock(hosts::Micros to);

    hosts::Host& host_;
    const Catalogue* catalogue_ = nullptr;
    Adapter adapter_;
    Keyboard keyboard_;
    Console console_;
    hosts::Micros now_ = 0;
    unsigned tone_ = 0;
    std::uint64_t activity_ = 0;
    int emptyPolls_ = 0;  // KeyPressed calls in a row that found nothing, with nothing between
    std::uint64_t activityAtPoll_ = 0;
    hosts::Micros timeAtPoll_ = 0;
    std::ostream* trace_ = nullptr;
    Machine* previous_ = nullptr;
};

}  // namespace pc
