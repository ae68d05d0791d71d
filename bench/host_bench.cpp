// The headless host's key scripts: a run costs time in proportion to its script.
#include <benchmark/benchmark.h>

#include <string>
#include <variant>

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
        } catch (const hosts::ProgramExit&) {
        }
        if (taken != n) state.SkipWithError("keys lost");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
}
BENCHMARK(BM_KeyScript)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
