// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC's hot paths: clearing a page, lines, stroked text, the whole index.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "pc/machine.h"
#include "pc/raster.h"
#include "pc/stroked_font.h"
#include "platform/graphics.h"
#include "shell/maschera.h"

namespace {

using namespace platform;

struct Bench {
    Bench(Whole driver, Whole mode) : machine(host) { InitGraph(driver, mode, ""); }
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine;
};

void BM_ClearDevice640x350(benchmark::State& state) {
    Bench b(9, 1);
    for (auto _ : state) {
        ClearDevice();
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_ClearDevice640x350);

void BM_MemsetPage640x350(benchmark::State& state) {
    std::vector<std::uint8_t> page(640 * 350);
    for (auto _ : state) {
        std::memset(page.data(), 0, page.size());
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * 640 * 350);
}
BENCHMARK(BM_MemsetPage640x350);

// Random lines with both ends anywhere on the 640 x 480 page, through the platform call.
void randomLines(benchmark::State& state, Word thickness) {
    Bench b(9, 2);
    SetLineStyle(0, 0, thickness);
    std::mt19937 rng(1);
    std::vector<Whole> c(4096);
    for (std::size_t i = 0; i < c.size(); i += 2) {
        c[i] = static_cast<Whole>(rng() % 640);
        c[i + 1] = static_cast<Whole>(rng() % 480);
    }
    std::size_t i = 0;
    for (auto _ : state) {
        SetColor(static_cast<Word>(i & 15));
        Line(c[i], c[i + 1], c[i + 2], c[i + 3]);
        i = (i + 4) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
}
void BM_RandomLines1px(benchmark::State& state) { randomLines(state, 1); }
void BM_RandomLines3px(benchmark::State& state) { randomLines(state, 3); }
BENCHMARK(BM_RandomLines1px);
BENCHMARK(BM_RandomLines3px);

void BM_TriplexSize3String35(benchmark::State& state) {
    Bench b(9, 2);
    SetTextStyle(1, 0, 3);
    SetTextJustify(0, 1);
    const Text text("Inserisci la scelta (0 = uscita) : ");
    for (auto _ : state) OutTextXY(150, 420, text);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TriplexSize3String35);

// The same text at every size, as much of it as fits across the page, and the Greek letters of
// the font; per_char is the time per character drawn, which compares the sizes.
void triplex(benchmark::State& state, int size, const std::string& bytes) {
    Bench b(9, 2);
    SetTextStyle(1, 0, static_cast<Word>(size));
    SetTextJustify(0, 1);
    std::string fit = bytes;
    while (pc::strokedWidth(fit, size) > 620) fit.pop_back();
    const Text text = Text::fromBytes(fit);
    for (auto _ : state) OutTextXY(10, 240, text);
    state.SetItemsProcessed(state.iterations());
    state.counters["per_char"] = benchmark::Counter(static_cast<double>(fit.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
const std::string kProse = "Inserisci la scelta (0 = uscita) : ";
// Code page 437: alpha, Gamma, pi, Sigma, sigma, tau, Phi, Theta, Omega, delta, phi, epsilon.
const std::string kGreek = "\xE0\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xED\xEE";
BENCHMARK_CAPTURE(triplex, size1, 1, kProse);
BENCHMARK_CAPTURE(triplex, size2, 2, kProse);
BENCHMARK_CAPTURE(triplex, size3, 3, kProse);
BENCHMARK_CAPTURE(triplex, size4, 4, kProse);
BENCHMARK_CAPTURE(triplex, size5, 5, kProse);
BENCHMARK_CAPTURE(triplex, size6, 6, kProse);
BENCHMARK_CAPTURE(triplex, size7, 7, kProse);
BENCHMARK_CAPTURE(triplex, size8, 8, kProse);
BENCHMARK_CAPTURE(triplex, size9, 9, kProse);
BENCHMARK_CAPTURE(triplex, greek_size3, 3, kGreek);
BENCHMARK_CAPTURE(triplex, greek_size9, 9, kGreek);

void BM_WholeIndex(benchmark::State& state) {
    hosts::HeadlessHost host{hosts::HeadlessOptions{}};
    pc::Machine machine(host);
    shell::Maschera index;
    for (auto _ : state) index.draw();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WholeIndex);

}  // namespace
