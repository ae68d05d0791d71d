// SPDX-License-Identifier: GPL-3.0-or-later
// The console's reading of typed lines on an emulated PC: platform::ReadReal, ReadChar and
// IOResult, with the line editor behind them, fed by the headless host from a key script.
//
// Input: byte 0 chooses the screen (bits 0-1: text, 9/1, 9/2, 4/1) and whether byte 255 among
// the keys is the Pause key (bit 2); byte 1 is the length N of the program that follows; the N
// program bytes are run again and again (ReadReal, ReadChar, IOResult, GotoXY, colours and
// pages); every byte after them is a key (0 and the next byte: a key without a character, with
// that scan code).
//
// Invariants, against a model of the console kept apart from the machine: every read gives what
// the model gives (the character, the value, the I/O result, 0 exactly when the word is a
// number); a value read is always a finite real within range; the cursor and the rest of the
// typed line agree after every call, and the line never holds more than 127 characters; the run
// ends with ProgramExit{3} exactly when a read needs a key and none is left, with every key of
// the script taken (none lost, none invented), Pause and the key that ends it kept from the
// program as the window keeps them; the echo on page 0 shows each cell as the model
// drew it, in its colours, and nothing anywhere else (page 1 stays blank).
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "hosts/headless/headless_host.h"
#include "pc/font_data.h"
#include "pc/machine.h"
#include "platform/graphics.h"
#include "typed_line_model.h"

namespace {

using fuzz::TypedLineModel;

struct Mode {
    int driver, mode;
};
constexpr Mode kModes[] = {{0, 0}, {9, 1}, {9, 2}, {4, 1}};

// One pixel row of a console cell for each glyph row, foreground and background, made once from
// the ROM font: the expected page is then put together row by row, and compared as a whole (a
// pixel loop under the sanitizers would cost more than the rest of the run); only a difference
// is looked at closely.
using CellRow = std::array<std::uint8_t, 8>;
std::vector<CellRow> gCellRows;  // index (glyph row bits << 8) | (fg << 4) | bg

void makeCellRows() {
    gCellRows.resize(256 * 256);
    for (int bits = 0; bits < 256; ++bits)
        for (int fg = 0; fg < 16; ++fg)
            for (int bg = 0; bg < 16; ++bg)
                for (int c = 0; c < 8; ++c)
                    gCellRows[static_cast<std::size_t>(bits << 8 | fg << 4 | bg)][static_cast<std::size_t>(c)] =
                        static_cast<std::uint8_t>((bits >> (7 - c)) & 1 ? fg : bg);
}

void checkEcho(pc::Machine& machine, const TypedLineModel& model) {
    pc::Adapter& a = machine.adapter();
    const pc::Surface page0 = a.page(0);
    FUZZ_CHECK(page0.pixels != nullptr, "graphics is on but page 0 is missing");
    const std::size_t width = static_cast<std::size_t>(page0.width);
    const std::size_t bytes = width * static_cast<std::size_t>(page0.height);
    static std::vector<std::uint8_t> expected;
    expected.assign(bytes, 0);
    for (int row = 1; row <= TypedLineModel::kRows; ++row)
        for (int col = 1; col <= TypedLineModel::kColumns; ++col)
            if (const auto& cell = model.cell(col, row); cell.drawn)
                for (int r = 0; r < 14; ++r) {
                    const CellRow& pixels =
                        gCellRows[static_cast<std::size_t>(pc::fontdata::kRom8x14[cell.ch][r] << 8 | cell.fg << 4 | cell.bg)];
                    std::memcpy(
                        &expected[static_cast<std::size_t>((row - 1) * 14 + r) * width + static_cast<std::size_t>(col - 1) * 8],
                        pixels.data(), pixels.size());
                }
    if (std::memcmp(page0.pixels, expected.data(), bytes) != 0) {
        std::size_t i = 0;
        while (page0.pixels[i] == expected[i]) ++i;
        const int x = static_cast<int>(i % static_cast<std::size_t>(page0.width)),
                  y = static_cast<int>(i / static_cast<std::size_t>(page0.width));
        const int col = x / 8 + 1, row = y / 14 + 1;
        const bool inside = row <= TypedLineModel::kRows;
        fuzz::fail(__FILE__, __LINE__, "page 0 == the model's echo",
                   "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") of cell (" + std::to_string(col) + ", " +
                       std::to_string(row) + ") is " + std::to_string(page0.pixels[i]) + ", the model says " +
                       std::to_string(expected[i]) +
                       (!inside                          ? " (below the console's rows)"
                            : model.cell(col, row).drawn ? " for character " + std::to_string(model.cell(col, row).ch)
                                                         : " (never drawn)"));
    }
    if (a.pageCount() > 1) {
        const pc::Surface page1 = a.page(1);
        expected.assign(bytes, 0);
        FUZZ_CHECK(std::memcmp(page1.pixels, expected.data(), bytes) == 0, "the echo reached page 1");
    }
}

void checkState(pc::Machine& machine, const TypedLineModel& model, const char* after) {
    pc::Console& c = machine.console();
    const std::string where = std::string(" after ") + after;
    FUZZ_CHECK(c.column() == model.column() && c.row() == model.row(),
               "cursor at (" + std::to_string(c.column()) + ", " + std::to_string(c.row()) + "), the model says (" +
                   std::to_string(model.column()) + ", " + std::to_string(model.row()) + ")" + where);
    const std::string rest = c.pendingInput();
    FUZZ_CHECK(rest == model.pending(),
               "rest of the line \"" + fuzz::printable(rest) + "\", the model says \"" + fuzz::printable(model.pending()) + "\"" +
                   where);
    FUZZ_CHECK(rest.size() <= TypedLineModel::kMaxLine + 2, "a typed line longer than 127 characters" + where);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::silenceStreams();
    makeCellRows();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const Mode mode = kModes[data[0] & 3];
    const std::size_t n = std::min<std::size_t>(data[1], size - 2);
    std::vector<std::uint8_t> program(data + 2, data + 2 + n);
    if (program.empty()) program.push_back(0);  // a read, so that the run ends
    std::vector<hosts::ScriptItem> script;
    for (const auto& k : fuzz::keysFromBytes(data + 2 + n, size - 2 - n)) {
        const bool pause = (data[0] & 4) && k.ch == 255;
        script.push_back({0, pause ? hosts::Key{} : k, pause ? hosts::ScriptItem::Kind::pause : hosts::ScriptItem::Kind::key, 0});
    }

    hosts::HeadlessOptions options;
    options.script = fuzz::scriptOf(script);
    hosts::HeadlessHost host(options);
    pc::Machine machine(host);
    TypedLineModel model(fuzz::keysReachingTheProgram(script));
    if (mode.driver != 0) {
        platform::Whole d = static_cast<platform::Whole>(mode.driver), m = static_cast<platform::Whole>(mode.mode);
        platform::InitGraph(d, m, "");
        FUZZ_CHECK(platform::GraphResult() == platform::grOk, "InitGraph failed");
    }

    std::size_t step = 0;
    auto next = [&]() -> std::uint8_t { return program[step++ % program.size()]; };
    std::size_t sinceRead = 0;
    bool ended = false;
    while (!ended) {
        std::uint8_t op = next() % 8;
        if (++sinceRead > program.size()) op = 3;  // a program without reads: read a character
        // The machine's read, or the end of the run if the model has no key left for it.
        auto run = [&](bool modelRead, auto&& call, const char* what) {
            try {
                call();
            } catch (const hosts::ProgramExit& e) {
                FUZZ_CHECK(!modelRead, std::string(what) + " ended the run though keys were left for it");
                FUZZ_CHECK(e.code == 3, "the run ended with " + std::to_string(e.code) + " instead of 3");
                ended = true;
                return;
            }
            FUZZ_CHECK(modelRead, std::string(what) + " returned though no key was left for it");
        };
        switch (op) {
        case 0:
        case 1:
        case 2: {
            pc::Extended want = 0;
            int wantIo = 0;
            const bool ok = model.readReal(want, wantIo);
            platform::Real v = 12345;
            run(
                ok, [&] { platform::ReadReal(v); }, "ReadReal");
            if (!ended) {
                const pc::Extended got = v;
                const std::string word = " for the word \"" + fuzz::printable(model.lastWord()) + "\"";
                FUZZ_CHECK(std::isfinite(got) && std::fabs(got) <= pc::kRealMax, "ReadReal gave a value out of range" + word);
                FUZZ_CHECK(got == want,
                           "ReadReal gave " + std::to_string(static_cast<double>(got)) + ", the model says " +
                               std::to_string(static_cast<double>(want)) + word);
                const int io = platform::IOResult();
                FUZZ_CHECK(io == wantIo, "IOResult " + std::to_string(io) + ", the model says " + std::to_string(wantIo) + word);
                FUZZ_CHECK((io == 0) == pc::parseReal(model.lastWord()).has_value(),
                           "IOResult is not 0 exactly for a number" + word);
                // IOResult was read just now; hand the model's copy the same clearing.
                model.ioResult();
            }
            sinceRead = 0;
            break;
        }
        case 3:
        case 4: {
            char want = 0;
            const bool ok = model.readChar(want);
            char c = 0;
            run(
                ok, [&] { platform::ReadChar(c); }, "ReadChar");
            if (!ended) {
                FUZZ_CHECK(c == want,
                           "ReadChar gave " + std::to_string(static_cast<std::uint8_t>(c)) + ", the model says " +
                               std::to_string(static_cast<std::uint8_t>(want)));
            }
            sinceRead = 0;
            break;
        }
        case 5: {
            const int io = platform::IOResult();
            const int want = model.ioResult();
            FUZZ_CHECK(io == want, "IOResult " + std::to_string(io) + ", the model says " + std::to_string(want));
            break;
        }
        case 6: {
            const std::uint8_t col = next(), row = next();
            platform::GotoXY(col, row);
            model.gotoXY(col, row);
            break;
        }
        default: {
            const std::uint8_t a = next();
            switch (a >> 6) {
            case 0:
                platform::TextColor(a);
                model.textColor(a);
                break;
            case 1:
                platform::TextBackground(a);
                model.textBackground(a);
                break;
            case 2: platform::SetActivePage(a & 1); break;
            default: platform::SetVisualPage(a & 1); break;
            }
            (void)platform::GraphResult();  // a page 9/2 lacks is refused; nothing else changes
            break;
        }
        }
        checkState(machine, model, ended ? "the end of the run" : "a call");
    }
    FUZZ_CHECK(!model.keysLeft(), "the run ended with keys the model has not typed");
    FUZZ_CHECK(!machine.keyboard().hasKey() && machine.keyboard().queued() == 0, "keys left in the keyboard buffer at the end");
    if (mode.driver != 0) checkEcho(machine, model);
    return 0;
}
