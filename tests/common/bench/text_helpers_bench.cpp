// Speed of the text helpers on what a hostile page can send: a 16 MiB title
// of blanks (the badge poll trims every title) and a 16 MiB channel name
// (pinning cleans it to 48 characters).
#include <benchmark/benchmark.h>

#include <string>

#include "common/white_space.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "shell/unread_badge.hpp"

namespace {

// 16 << 20 is 16,777,216 bytes.
constexpr std::size_t SIXTEEN_MIB = std::size_t{16} << 20;

void BM_trim_blank_title(benchmark::State& state) {
    // Only blanks, so a trim must cross the whole string.
    const std::string title(SIXTEEN_MIB, ' ');
    for (auto _ : state) benchmark::DoNotOptimize(tavlin::trim_white_space(title));
    // Reports throughput as iterations times the title's length.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * title.size()));
}
BENCHMARK(BM_trim_blank_title)->Unit(benchmark::kMillisecond);

void BM_trim_ideographic_blank_title(benchmark::State& state) {
    std::string title;
    while (title.size() + 3 <= SIXTEEN_MIB) title += "\xE3\x80\x80";
    for (auto _ : state) benchmark::DoNotOptimize(tavlin::trim_white_space(title));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * title.size()));
}
BENCHMARK(BM_trim_ideographic_blank_title)->Unit(benchmark::kMillisecond);

void BM_badge_count_of_blank_title(benchmark::State& state) {
    // A count in parentheses placed after 16 MiB of blanks.
    const std::string title = "(" + std::string(SIXTEEN_MIB, ' ') + "3)";
    // Sets no byte count, so only time per call is reported.
    for (auto _ : state) benchmark::DoNotOptimize(tavlin::parse_badge_count(title));
}
BENCHMARK(BM_badge_count_of_blank_title)->Unit(benchmark::kMillisecond);

void BM_slack_shortcut_name_16_mib(benchmark::State& state) {
    // One character more than 16 MiB, all of it name.
    const std::string name = "#" + std::string(SIXTEEN_MIB, 'a');
    for (auto _ : state) benchmark::DoNotOptimize(tavlin::pages::slack_shortcut_name(name));
}
BENCHMARK(BM_slack_shortcut_name_16_mib)->Unit(benchmark::kMillisecond);

void BM_slack_shortcut_name_16_mib_of_blanks(benchmark::State& state) {
    // The name's letters come only after 16 MiB of blanks.
    const std::string name = "#" + std::string(SIXTEEN_MIB, ' ') + "general";
    for (auto _ : state) benchmark::DoNotOptimize(tavlin::pages::slack_shortcut_name(name));
}
BENCHMARK(BM_slack_shortcut_name_16_mib_of_blanks)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs every registered benchmark.
BENCHMARK_MAIN();
