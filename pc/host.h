// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a host must do for the emulated PC: show its picture, hand over keys, sound the speaker,
// and let program time pass. The machine calls this interface and owns it; the window, the
// headless runner and the browser (hosts/) implement it, hence the namespace.
#include <array>
#include <cstdint>
#include <span>

namespace hosts {

// Program time in microseconds since the machine started.
using Micros = std::int64_t;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// What the monitor shows right now.
struct Picture {
    int width = 640;
    int height = 400;
    const std::uint8_t* pixels = nullptr;  // width * height palette indices, row after row
    std::array<Rgb, 16> palette{};         // colour of each index (index 0: the background colour)
    bool graphics = false;                 // false: the text screen, shown black
};

// One key press as the keyboard reports it: a character, or 0 and a PC scan code.
struct Key {
    std::uint8_t ch = 0;
    std::uint8_t scan = 0;
    friend bool operator==(const Key&, const Key&) = default;
};

// The machine's side, as a host sees it.
class Display {
public:
    virtual Picture picture() const = 0;
    // Changes whenever what is on view may have changed; a host presents again only then.
    virtual std::uint64_t pictureVersion() const = 0;

protected:
    ~Display() = default;
};

class KeySink {
public:
    // Offers a key to the keyboard buffer; false when the buffer is full (offer it again later).
    virtual bool offerKey(Key key) = 0;
    // Whether the program has taken every key offered so far.
    virtual bool bufferEmpty() const = 0;

protected:
    ~KeySink() = default;
};

// The values a demonstration computed for a picture, for a host that keeps them as a table (one
// row a picture). The values come as the doubles nearest the program's reals.
struct DataValue {
    const char* column;
    double value;
};

class DataSink {
public:
    // A demonstration's run begins at program time `now` (ending any table still open).
    virtual void begin(const char* demonstration, std::span<const DataValue> inputs, Micros now) = 0;
    virtual void row(std::span<const DataValue> values, Micros now) = 0;
    // A value of the last row, decided after it was given.
    virtual void amend(const char* column, double value) = 0;
    virtual void end(Micros now) = 0;

protected:
    ~DataSink() = default;
};

// Thrown to end the run with an exit code: by the program (Halt), by a host (window closed,
// key script used up). Every screen unwinds; main catches it.
struct ProgramExit {
    int code = 0;
};

class Host {
public:
    virtual ~Host() = default;

    // Called once by the machine before anything else.
    virtual void attach(const Display& display, KeySink& keys) = 0;

    // Graphics is being switched on (InitGraph). False when there is no display to show it on.
    virtual bool openGraphics() = 0;

    // The PC speaker: a square wave of hz, or silence for 0.
    virtual void setTone(int hz) = 0;

    // Hands the keyboard the keys that have arrived by program time `now`; the machine asks when
    // its buffer is empty.
    virtual void deliverKeys(Micros now) = 0;

    // Program time moves from `from` to `to` (a Delay or a frame tick): the host lets that much
    // time pass as it sees fit, delivering keys and presenting on the way.
    virtual void passTime(Micros from, Micros to) = 0;

    // The program waits for a key and the buffer is empty. Returns the program time at which a
    // key has been offered; throws ProgramExit when none can come.
    virtual Micros waitForKey(Micros now) = 0;

    // KeyPressed found no key. `idle` is true when the program has done nothing else since the
    // previous such poll, so that it is only waiting. Returns the program time after the poll.
    virtual Micros nothingPressed(Micros now, bool idle) = 0;

    // The run ends with this exit code (after the last screen, or on ProgramExit).
    virtual void finish(int exitCode) = 0;

    // Where the demonstrations' tables go; null when the host keeps none (the screens then do
    // not gather them).
    virtual DataSink* data() { return nullptr; }
};

}  // namespace hosts
