// SPDX-License-Identifier: GPL-3.0-or-later
// The headless host's key scripts: a run costs time in proportion to its script.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <variant>

#include "bench/rotations_frame.h"
#include "hosts/files/gif_encoder.h"
#include "hosts/files/gif_file.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "platform/graphics.h"

namespace {

// N keys, a Pause and its resuming key every thousand, a shot every ten thousand, all due at
// once; the program takes them one at a time with a millisecond between, as the index does
// with its half second.
void BM_KeyScript(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
        text += 'a';
        if (i % 1000 == 999) text += "{Pause}p";
        if (i % 10000 == 9999) text += "{shot /dev/null}";
    }
    const hosts::KeyScript script = std::get<hosts::KeyScript>(hosts::parseKeyScript(text));
    for (auto _ : state) {
        hosts::HeadlessOptions options;
        options.script = script;
        hosts::HeadlessHost host(std::move(options));
        pc::Machine machine(host);
        std::size_t taken = 0;
        try {
            for (;;) {
                platform::ReadKey();
                platform::Delay(1);
                ++taken;
            }
        } catch (const hosts::ProgramExit&) {}
        if (taken != n) state.SkipWithError("keys lost");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_KeyScript)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

// What a recording costs a frame of the coupled rotations (bench/rotations_frame.h), 60 frames a
// second of program time: the recorder and giflib writing to a scratch file, the recorder and
// the browser's encoder, and the frames alone for comparison; each at the monitor's size and
// twice and three times as large (the argument).
namespace {

void recordRotations(benchmark::State& state, int writer) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    bench::RotationsFrame frame;
    std::string why;
    const int scale = static_cast<int>(state.range(0));
    // Only a new name or a regular file is written (never /dev/null): a file of its own.
    const std::string file = std::filesystem::temp_directory_path() / ("motograf-bench-" + std::to_string(::getpid()) + ".gif");
    std::unique_ptr<hosts::FrameSink> sink;
    if (writer == 1) sink = hosts::openGifFile(file, false, why, hosts::Replace::existing, scale);
    if (writer == 2) sink = hosts::enlarged(std::make_unique<hosts::GifEncoder>(), scale);
    if (writer != 0 && !sink) state.SkipWithError(why.c_str());
    std::unique_ptr<hosts::Recorder> recorder;
    if (sink) recorder = std::make_unique<hosts::Recorder>(std::move(sink), 0);
    long t = 0;
    for (auto _ : state) {
        frame.draw();
        ++t;
        const hosts::Micros now = (t * 1'000'000 + 59) / 60;
        if (recorder) recorder->observe(machine.picture(), machine.pictureVersion(), now);
    }
    if (recorder) recorder->finish(machine.picture(), machine.pictureVersion(), (t * 1'000'000 + 59) / 60, why);
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations());
}

void BM_RotationsFrameUnrecorded(benchmark::State& state) { recordRotations(state, 0); }
void BM_RotationsFrameRecordedWithGiflib(benchmark::State& state) { recordRotations(state, 1); }
void BM_RotationsFrameRecordedWithOurEncoder(benchmark::State& state) { recordRotations(state, 2); }
BENCHMARK(BM_RotationsFrameUnrecorded)->Arg(1);
BENCHMARK(BM_RotationsFrameRecordedWithGiflib)->Arg(1)->Arg(2)->Arg(3);
BENCHMARK(BM_RotationsFrameRecordedWithOurEncoder)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
