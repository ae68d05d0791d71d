// SPDX-License-Identifier: GPL-3.0-or-later
// The numeric field of the screens: common::INSERISCI, on an emulated PC fed with typed lines.
//
// Input: byte 0 chooses the screen (bits 0-1: text, 9/1, 9/2, 4/1), the bounds (bit 2: from a
// table by byte 1, else bytes 1 and 2 in quarters) and the field's place (bit 3: anywhere, bytes
// 3-6 as two 16-bit numbers; else a cell of the screen by bytes 3 and 4); byte 7 is the box's
// colour; every later byte is a key as in the console target.
//
// Invariants: the field returns exactly the first word typed that is a number within
// [MIN, MAX] (so never a value outside them, never after a refused word), leaving the rest of
// its line for later reads; when no such word is typed it ends the run with ProgramExit{3}
// once the keys are used up.
#include <cmath>
#include <cstdint>
#include <string>

#include "common/inserisci.h"
#include "fuzz_support.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "platform/graphics.h"
#include "typed_line_model.h"

namespace {

struct Mode {
    int driver, mode;
};
constexpr Mode kModes[] = {{0, 0}, {9, 1}, {9, 2}, {4, 1}};

struct Bounds {
    pc::Extended min, max;
};
// clang-format off
constexpr Bounds kBounds[] = {
    {-0.9_ext, 0.9_ext}, {0, 2}, {0, 100}, {-1e38_ext, 1e38_ext}, {1, 1}, {5, 3}, {0, 0}, {-pc::kRealMax, pc::kRealMax},
    {0.1_ext, 0.1_ext},  {-1e-38_ext, 1e-38_ext}, {1e30_ext, 1e38_ext}, {-100, -0.01_ext}, {0.001_ext, 0.002_ext}, {-1, 0}, {2, 2}, {-pc::kRealMax, -pc::kRealMax},
};
// clang-format on

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStreams();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const Mode mode = kModes[data[0] & 3];
    platform::Real min, max;
    if (data[0] & 4) {
        const Bounds& b = kBounds[data[1] % (sizeof kBounds / sizeof kBounds[0])];
        min = b.min;
        max = b.max;
    } else {
        min = static_cast<std::int8_t>(data[1]) / 4.0_ext;
        max = static_cast<std::int8_t>(data[2]) / 4.0_ext;
    }
    platform::Whole x, y;
    if (data[0] & 8) {
        x = static_cast<platform::Whole>(data[3] | (data[5] << 8));
        y = static_cast<platform::Whole>(data[4] | (data[6] << 8));
    } else {
        x = static_cast<platform::Whole>(data[3] % 81);
        y = static_cast<platform::Whole>(data[4] % 26);
    }
    const auto colour = static_cast<platform::Whole>(data[7]);
    const auto keys = fuzz::keysFromBytes(data + 8, size - 8);

    // The model's answer: the first word that is a number within the bounds.
    fuzz::TypedLineModel model(keys);
    bool found = false;
    pc::Extended want = 0;
    for (;;) {
        int io = 0;
        if (!model.readReal(want, io)) break;
        if (io == 0 && want >= static_cast<pc::Extended>(min) && want <= static_cast<pc::Extended>(max)) {
            found = true;
            break;
        }
    }

    hosts::HeadlessOptions options;
    options.script = fuzz::scriptOf(keys);
    hosts::HeadlessHost host(options);
    pc::Machine machine(host);
    if (mode.driver != 0) {
        platform::Whole d = static_cast<platform::Whole>(mode.driver), m = static_cast<platform::Whole>(mode.mode);
        platform::InitGraph(d, m, "");
    }
    platform::Real v = 12345;
    const std::string field =
        "field [" + std::to_string(static_cast<double>(min)) + ", " + std::to_string(static_cast<double>(max)) + "]";
    try {
        common::INSERISCI(v, min, max, x, y, colour);
    } catch (const hosts::ProgramExit& e) {
        FUZZ_CHECK(!found, "the " + field + " ended the run though \"" + fuzz::printable(model.lastWord()) + "\" was typed");
        FUZZ_CHECK(e.code == 3, "the run ended with " + std::to_string(e.code) + " instead of 3");
        FUZZ_CHECK(!machine.keyboard().hasKey(), "keys left in the keyboard buffer at the end");
        return 0;
    }
    const pc::Extended got = v;
    FUZZ_CHECK(found, "the " + field + " returned " + std::to_string(static_cast<double>(got)) + " though no word typed fits it");
    FUZZ_CHECK(std::isfinite(got) && got >= static_cast<pc::Extended>(min) && got <= static_cast<pc::Extended>(max),
               "the " + field + " returned " + std::to_string(static_cast<double>(got)));
    FUZZ_CHECK(got == want,
               "the " + field + " returned " + std::to_string(static_cast<double>(got)) + ", the model says " +
                   std::to_string(static_cast<double>(want)) + " for \"" + fuzz::printable(model.lastWord()) + "\"");
    FUZZ_CHECK(machine.console().pendingInput() == model.pending(),
               "the " + field + " left \"" + fuzz::printable(machine.console().pendingInput()) +
                   "\" of the line, the model says \"" + fuzz::printable(model.pending()) + "\"");
    return 0;
}
