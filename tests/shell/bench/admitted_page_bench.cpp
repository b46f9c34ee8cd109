// What an admitted page costs the UI process of the running application
// (its own configuration, admission, command table and log) when it sends
// granted commands with big arguments, or floods the log with reports or
// view switches.
// Reported: the UI process's peak resident memory above what it held
// before (MiB), its longest main-loop stall (ms, the widest gap between the
// ticks of a 1 ms timer), the calls answered and refused (by answer), and
// how much the log's size changed (net of its trims).
// big_arguments: tavlin_set_badge with a title just under 16 MiB, two
// chains each sending the next call as the last one settles, for 5 s.
// report_flood: 64 tavlin_bridge_report calls per task (a detail as long as
// the call may carry), a task after another, for 5 s.
// view_flood: 64 tavlin_show_view calls per task (a view name as long as
// the call may carry), a task after another, for 5 s.
// four_pages_flood: the view flood from four pages at once (the main window
// and three popups, as a page that opens popups floods from each).
// dump_flood, rail_probe_flood, banner_probe_flood: 64 calls per task of a
// heavy command at its limit (the Teams dump's 128 KiB, the rail probe's
// 32 KiB as a kind and a detail of 16,000 characters each, the banner
// probe's 16 KiB) from five pages at once: main and four popups.
//
//   xvfb-run -a dbus-run-session -- build/tests/shell/bench/tavlin_admitted_page_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "gtk_test_support.hpp"
#include "manifest/app_record.hpp"
#include "process_memory.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/command_table.hpp"
#include "shell/entry.hpp"
#include "stall_watch.hpp"

namespace {

using namespace tavlin;
using namespace std::chrono_literals;
using tavlin::testing::reset_peak;
using tavlin::testing::StallWatch;
using tavlin::testing::status_kib;
namespace gtk = window_shell::gtk;

constexpr int SECONDS = 5;
// The JSON the badge call's arguments become: {"title":"…"}, just under 16 MiB.
constexpr std::size_t TITLE_BYTES = 16 * 1024 * 1024 - 64;
constexpr int REPORTS_PER_TASK = 64;

// The characters of a text argument that make the call's arguments, as
// JSON text with the other members, weigh exactly the command's limit.
std::size_t filling(std::string_view command, std::string_view empty_arguments) {
    return argument_limits(command_table()).limit_for(command) - empty_arguments.size();
}

// Arguments of the command whose JSON text weighs exactly its limit: the
// fixed members, and the keys' texts sharing the filling (the first ones
// taking what is left over).
nlohmann::json at_limit(std::string_view command, nlohmann::json fixed, const std::vector<std::string>& keys) {
    nlohmann::json empty = fixed;
    for (const auto& key : keys) empty[key] = "";
    const std::size_t fill = filling(command, empty.dump());
    nlohmann::json arguments = fixed;
    for (std::size_t i = 0; i < keys.size(); ++i)
        arguments[keys[i]] = std::string(fill / keys.size() + (i < fill % keys.size() ? 1 : 0), 'x');
    return arguments;
}

// A flood: the command and the arguments each call carries.
struct Flood {
    const char* command = "";
    nlohmann::json arguments;
};
const nlohmann::json NOTHING_FIXED = nlohmann::json::object();
const Flood REPORTS = {"tavlin_bridge_report", at_limit("tavlin_bridge_report", {{"kind", "flood"}}, {"detail"})};
const Flood VIEWS = {"tavlin_show_view", at_limit("tavlin_show_view", NOTHING_FIXED, {"view"})};
const Flood DUMPS = {"tavlin_teams_dump_report", at_limit("tavlin_teams_dump_report", NOTHING_FIXED, {"text"})};
const Flood RAIL_PROBES = {"tavlin_rail_probe_report",
                           at_limit("tavlin_rail_probe_report", NOTHING_FIXED, {"kind", "detail"})};
const Flood BANNER_PROBES = {"tavlin_banner_probe", at_limit("tavlin_banner_probe", NOTHING_FIXED, {"detail"})};
// The popups a page opens beside the main window to flood from each.
const std::string FLOOD_POPUPS[] = {"popup-1", "popup-2", "popup-3", "popup-4"};

// The page sends until the deadline, then waits for what it sent to settle.
const std::string PAGE = R"(<!doctype html><html><body><script>
window.__run = function (global, mode, seconds, size, perTask, command, args) {
  var invoke = window[global].core.invoke;
  var until = Date.now() + seconds * 1000;
  window.__sent = 0;
  window.__settled = 0;
  window.__answers = {};
  window.__done = false;
  var note = function (key) {
    window.__answers[key] = (window.__answers[key] || 0) + 1;
    window.__settled++;
  };
  var send = function (command, args) {
    window.__sent++;
    return invoke(command, args).then(function () { note('resolved'); }, function (e) { note(e.message); });
  };
  var finish = function () {
    var wait = function () {
      if (window.__settled === window.__sent) window.__done = true; else setTimeout(wait, 10);
    };
    wait();
  };
  if (mode === 'badge') {
    var title = 'x'.repeat(size);
    var chains = 2, ended = 0;
    var chain = function () {
      if (Date.now() >= until) { if (++ended === chains) finish(); return; }
      send('tavlin_set_badge', {title: title}).then(chain);
    };
    for (var c = 0; c < chains; c++) chain();
  } else {
    var flood = function () {
      if (Date.now() >= until) { finish(); return; }
      for (var i = 0; i < perTask; i++) send(command, args);
      setTimeout(flood, 0);
    };
    flood();
  }
};
</script></body></html>)";

std::uintmax_t log_bytes(const std::filesystem::path& data_dir) {
    std::error_code error;
    const auto size = std::filesystem::file_size(data_dir / "tavlin-diag.log", error);
    return error ? 0 : size;
}

// Builds a window of the label beside the measure page, showing the same
// page at the same address; its web view, or none.
WebKitWebView* open_beside(gtk::GtkShell& shell, const std::string& label) {
    window_shell::WindowSpec spec;
    spec.title = label;
    spec.inner_size = {640, 480};
    spec.webview.label = label;
    if (!shell.build_window(std::move(spec)) ||
        !gtk::load_html(shell, label, PAGE, "https://teams.microsoft.com/"))
        return nullptr;
    WebKitWebView* view = gtk::webview_widget(shell, label);
    gtk::testing::run_main_loop_until([&] { return !webkit_web_view_is_loading(view); }, 30s);
    return view;
}

void admitted_page(benchmark::State& state, const char* mode, std::size_t size, std::size_t popups,
                   const Flood& flood) {
    gtk::testing::TemporaryDataDir home;
    auto record = manifest::build_app_record();
    if (!record.ok()) {
        state.SkipWithError("no application record");
        return;
    }
    window_shell::ShellConfig config = shell_config(record.value());
    const std::string global = config.page_api_global;
    window_shell::AppHooks hooks;
    hooks.on_command = [](window_shell::CommandCall& call) { return handle_command(call); };
    auto opened = gtk::testing::open_measure_page(home, PAGE, "https://teams.microsoft.com/", std::move(config),
                                                  std::move(hooks));
    if (auto* reason = std::get_if<std::string>(&opened)) {
        state.SkipWithError(reason->c_str());
        return;
    }
    auto* page = &std::get<gtk::testing::MeasurePage>(opened);
    std::vector<WebKitWebView*> views{page->view};
    for (std::size_t i = 0; i < popups; ++i) {
        WebKitWebView* view = open_beside(*page->shell, FLOOD_POPUPS[i]);
        if (view == nullptr) {
            state.SkipWithError("no popup");
            return;
        }
        views.push_back(view);
    }
    const auto data_dir = page->shell->data_dir().value_or(home.path());

    double extra = 0;
    double stall = 0;
    std::string answers;
    std::uintmax_t grown = 0;
    for (auto _ : state) {
        gtk::testing::run_main_loop_for(500ms);
        if (!reset_peak()) {
            state.SkipWithError("the peak resident size cannot be reset here");
            return;
        }
        const long before = status_kib("VmRSS");
        const auto log_before = log_bytes(data_dir);
        StallWatch stalls;
        const std::string start = "window.__run(" + nlohmann::json(global).dump() + ", '" + mode + "', " +
                                  std::to_string(SECONDS) + ", " + std::to_string(size) + ", " +
                                  std::to_string(REPORTS_PER_TASK) + ", " + nlohmann::json(flood.command).dump() +
                                  ", " + flood.arguments.dump() + ");";
        for (WebKitWebView* view : views)
            webkit_web_view_evaluate_javascript(view, start.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
        gtk::testing::run_main_loop_for(std::chrono::seconds(SECONDS));
        const bool settled = gtk::testing::run_main_loop_until(
            [&] {
                return std::all_of(views.begin(), views.end(), [](WebKitWebView* view) {
                    auto result = gtk::testing::call_in_page(view, "return window.__done === true;", 600s);
                    return result.ok && result.json == "true";
                });
            },
            600s);
        stall = stalls.stop();
        if (!settled) {
            state.SkipWithError("the calls did not all settle");
            return;
        }
        extra = static_cast<double>(status_kib("VmHWM") - before) / 1024.0;
        answers.clear();
        for (WebKitWebView* view : views) {
            if (!answers.empty()) answers += " ";
            answers += gtk::testing::call_in_page(view, "return window.__answers;", 30s).json;
        }
        grown = log_bytes(data_dir) - std::min(log_bytes(data_dir), log_before);
    }
    state.counters["ui_extra_mib"] = extra;
    state.counters["longest_stall_ms"] = stall;
    state.counters["log_size_change_mib"] = static_cast<double>(grown) / (1024.0 * 1024.0);
    // How each page's promises settled, by answer.
    state.SetLabel(answers);
}

BENCHMARK_CAPTURE(admitted_page, big_arguments, "badge", TITLE_BYTES, 0, Flood{})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(admitted_page, report_flood, "flood", 0, 0, REPORTS)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(admitted_page, view_flood, "flood", 0, 0, VIEWS)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(admitted_page, four_pages_flood, "flood", 0, 3, VIEWS)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(admitted_page, dump_flood, "flood", 0, std::size(FLOOD_POPUPS), DUMPS)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(admitted_page, rail_probe_flood, "flood", 0, std::size(FLOOD_POPUPS), RAIL_PROBES)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(admitted_page, banner_probe_flood, "flood", 0, std::size(FLOOD_POPUPS), BANNER_PROBES)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
