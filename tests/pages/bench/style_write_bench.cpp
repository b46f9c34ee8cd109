// Element style writes on a Teams page, with the application's Teams script
// set and without it, before and after the page reads one rule's
// declarations (rule.style). Each case reports the page's own time per
// write (the median of its rounds, in ns) and, with the scripts, its ratio
// to the same writes without them (the goal is at most 1.10).
//   named:        el.style.top = ..., el.style.marginLeft = ...
//   set_property: el.style.setProperty('top', ...)
// The writes run in rounds of 2,000, one task each, as a page's script
// writes them; the median leaves out the round in which the page's
// observers first take their records.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "gtk_test_support.hpp"
#include "page_scripts.hpp"
#include "browsing/web_view_profiles.hpp"
#include "manifest/services.hpp"

namespace {

using namespace tavlin;
using namespace std::chrono_literals;
namespace gtk = window_shell::gtk;

const std::string PAGE = [] {
    std::string rows;
    for (int i = 0; i < 200; ++i)
        rows += "<div class=\"row\" data-tid=\"chat-list-item\" style=\"height:48px\"><span>Person " +
                std::to_string(i) + "</span></div>";
    std::string targets;
    for (int i = 0; i < 20; ++i) targets += "<div class=\"t\" style=\"position:absolute\">x</div>";
    return R"HTML(<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif} .row{display:flex;gap:8px}</style></head><body>
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">Teams</div>
<div data-tid="app-bar" style="position:absolute;left:0;top:104px;width:68px;height:600px">
  <button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button></div>
<div data-tid="chat-list" style="position:absolute;left:68px;top:104px;width:320px;height:500px;overflow-y:auto">)HTML" +
           rows + "</div>" + targets + "</body></html>";
}();

enum class Write : std::uint8_t { Named, SetProperty };

std::string measure_body(Write write) {
    const std::string statement = write == Write::Named
                                      ? "el.style.top = (i % 50) + 'px'; el.style.marginLeft = (i % 7) + 'px';"
                                      : "el.style.setProperty('top', (i % 50) + 'px');"
                                        " el.style.setProperty('margin-left', (i % 7) + 'px');";
    return "var targets = Array.prototype.slice.call(document.querySelectorAll('.t'));"
           " var times = [];"
           " for (var r = 0; r < 40; r++) {"
           "   var start = performance.now();"
           "   for (var i = 0; i < 2000; i++) { var el = targets[i % targets.length]; " +
           statement +
           " }"
           "   times.push((performance.now() - start) * 1e6 / 4000);"
           "   await new Promise(function (done) { setTimeout(done, 0); });"
           " }"
           " times.sort(function (a, b) { return a - b; });"
           " return times[times.length >> 1];";
}

std::string teams_set() {
    std::string joined;
    for (std::string_view script : TeamsScriptSet) joined += std::string(script);
    return joined;
}

// The ns per write without the scripts, by (write, rule read), for the
// ratio of the cases with them, which run after.
std::map<std::pair<Write, bool>, double>& without_scripts() {
    static std::map<std::pair<Write, bool>, double> found;
    return found;
}

void style_writes(benchmark::State& state, Write write, bool scripts, bool rule_read) {
    tavlin::testing::TemporaryDataDir home;
    window_shell::ShellConfig config;
    config.page_api_global = std::string(services::PAGE_API_GLOBAL);
    auto opened = gtk::testing::open_measure_page(home, PAGE, "https://teams.microsoft.com/v2/", std::move(config),
                                                  {}, scripts ? teams_set() : std::string());
    if (auto* reason = std::get_if<std::string>(&opened)) {
        state.SkipWithError(reason->c_str());
        return;
    }
    auto page = std::move(std::get<gtk::testing::MeasurePage>(opened));
    // Past the scripts' start-up timers.
    gtk::testing::run_main_loop_for(4000ms);
    if (rule_read) {
        auto read = gtk::testing::call_in_page(page.view, "return !!document.styleSheets[0].cssRules[0].style;", 30s);
        if (!read.ok || read.json != "true") {
            state.SkipWithError("the rule's declarations were not read");
            return;
        }
    }
    const std::string body = measure_body(write);
    // Once for the engine to compile the loop.
    gtk::testing::call_in_page(page.view, body, 60s);
    double ns = 0;
    for (auto _ : state) {
        auto result = gtk::testing::call_in_page(page.view, body, 60s);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
        ns = std::stod(result.json);
    }
    state.counters["ns_per_write"] = ns;
    const auto key = std::make_pair(write, rule_read);
    if (!scripts) without_scripts()[key] = ns;
    else if (without_scripts().count(key) != 0) state.counters["vs_without"] = ns / without_scripts()[key];
}

BENCHMARK_CAPTURE(style_writes, named_without_scripts, Write::Named, false, false)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, named_without_scripts_rule_read, Write::Named, false, true)
    ->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, named_teams_set, Write::Named, true, false)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, named_teams_set_rule_read, Write::Named, true, true)->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, set_property_without_scripts, Write::SetProperty, false, false)
    ->Iterations(5)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, set_property_teams_set, Write::SetProperty, true, false)
    ->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
