#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "theme/catalogue.hpp"
#include "theme/theme_payload.hpp"

namespace {

// Builds the payload of every theme once per iteration, as a run of theme
// picks would; "per_payload" is the mean time of one payload.
void all_theme_payloads(benchmark::State& state) {
    const std::vector<std::string> ids = tavlin::theme::theme_ids();
    for (auto _ : state) {
        for (const std::string& id : ids) {
            benchmark::DoNotOptimize(tavlin::theme::theme_css_json(id));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(ids.size()));
    state.counters["per_payload"] = benchmark::Counter(
        static_cast<double>(ids.size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(all_theme_payloads)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
