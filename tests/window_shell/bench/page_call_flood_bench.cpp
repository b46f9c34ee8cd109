// What a page that floods the application with big calls costs the UI
// process. The page sends 128 calls at once, each with 16 MiB of
// arguments; the case ends when every promise has settled. Reported: the
// UI process's peak resident memory above what it held before (MiB), its
// longest main-loop stall (ms, the widest gap between the ticks of a 1 ms
// timer), and how the calls were answered.
// refused_page: admission refuses every call (goal: under 100 MiB extra,
// no stall over 100 ms).
// admitted_page: every call is admitted and its arguments read; the page
// gets what its bound lets through.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "gtk_test_support.hpp"
#include "process_memory.hpp"
#include "stall_watch.hpp"

namespace {

using namespace tavlin;
using namespace std::chrono_literals;
using tavlin::testing::reset_peak;
using tavlin::testing::StallWatch;
using tavlin::testing::status_kib;
namespace gtk = window_shell::gtk;

constexpr int CALLS = 128;
constexpr std::size_t BODY_BYTES = 16 * 1024 * 1024;
// The JSON the page's arguments become: {"text":"…"}.
constexpr std::size_t TEXT_BYTES = BODY_BYTES - std::string_view(R"({"text":""})").size();

const std::string PAGE = R"(<!doctype html><html><body><script>
window.__flood = function (calls, size) {
  var text = 'x'.repeat(size);
  window.__settled = 0;
  window.__answers = {};
  var note = function (key) {
    window.__answers[key] = (window.__answers[key] || 0) + 1;
    window.__settled++;
  };
  for (var i = 0; i < calls; i++)
    window.__TAVLIN_SHELL__.core.invoke('flood', {text: text})
      .then(function () { note('resolved'); }, function (e) { note(e.message); });
};
</script></body></html>)";

void flood(benchmark::State& state, bool admitted) {
    gtk::testing::TemporaryDataDir home;
    std::size_t read_bytes = 0;
    window_shell::AppHooks hooks;
    hooks.on_command = [&read_bytes](window_shell::CommandCall& call) {
        if (const auto* text = call.argument("text"); text != nullptr && text->is_string())
            read_bytes += text->get_ref<const std::string&>().size();
        call.resolve(nullptr);
        return true;
    };
    auto opened = gtk::testing::open_measure_page(home, PAGE, "https://flood.example/",
                                                  [admitted](auto...) { return admitted; }, std::move(hooks));
    if (auto* reason = std::get_if<std::string>(&opened)) {
        state.SkipWithError(reason->c_str());
        return;
    }
    auto* page = &std::get<gtk::testing::MeasurePage>(opened);

    double worst_extra = 0;
    double worst_stall = 0;
    std::string answers;
    for (auto _ : state) {
        state.PauseTiming();
        gtk::testing::run_main_loop_for(500ms);
        state.ResumeTiming();
        if (!reset_peak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const long before = status_kib("VmRSS");
        StallWatch stalls;
        const std::string start =
            "window.__flood(" + std::to_string(CALLS) + ", " + std::to_string(TEXT_BYTES) + ");";
        webkit_web_view_evaluate_javascript(page->view, start.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        const bool settled = gtk::testing::run_main_loop_until(
            [&] {
                auto result = gtk::testing::call_in_page(page->view, "return window.__settled;", 600s);
                return result.ok && result.json == std::to_string(CALLS);
            },
            900s);
        worst_stall = std::max(worst_stall, stalls.stop());
        if (!settled) {
            state.SkipWithError("the calls did not all settle");
            return;
        }
        worst_extra = std::max(worst_extra, static_cast<double>(status_kib("VmHWM") - before) / 1024.0);
        answers = gtk::testing::call_in_page(page->view, "return window.__answers;", 30s).json;
    }
    state.counters["ui_extra_mib"] = worst_extra;
    state.counters["longest_stall_ms"] = worst_stall;
    state.counters["arguments_read_mib"] = static_cast<double>(read_bytes) / (1024.0 * 1024.0);
    // How the page's promises settled, by answer.
    state.SetLabel(answers);
}

BENCHMARK_CAPTURE(flood, refused_page, false)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(flood, admitted_page, true)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
