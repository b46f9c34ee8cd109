// Element style writes on a Teams page, with the application's Teams script
// set and without it, before and after the page reads one rule's
// declarations (rule.style). The two pages are open at once and measured
// in turn; each case reports the page's own time per write on each (ns,
// the median of the iterations) and the median ratio of the two (the goal
// is at most 1.10).
//   named:        el.style.top = ..., el.style.marginLeft = ...
//   set_property: el.style.setProperty('top', ...)
// The writes run in rounds of 100,000 (the page's clock counts whole ms),
// one task each; the median of 15 leaves out the rounds in which the
// page's observers take their records (the clock's observer takes one
// batch a tick).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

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
           " for (var r = 0; r < 15; r++) {"
           "   var start = performance.now();"
           "   for (var i = 0; i < 50000; i++) { var el = targets[i % targets.length]; " +
           statement +
           " }"
           "   times.push((performance.now() - start) * 1e6 / 100000);"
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

std::optional<gtk::testing::MeasurePage> open_page(benchmark::State& state, const gtk::testing::TemporaryDataDir& home,
                                                  std::string init_script, bool rule_read) {
    window_shell::ShellConfig config;
    config.page_api_global = std::string(services::PAGE_API_GLOBAL);
    auto opened = gtk::testing::open_measure_page(home, PAGE, "https://teams.microsoft.com/v2/", std::move(config),
                                                  {}, std::move(init_script));
    if (auto* reason = std::get_if<std::string>(&opened)) {
        state.SkipWithError(reason->c_str());
        return std::nullopt;
    }
    auto page = std::move(std::get<gtk::testing::MeasurePage>(opened));
    if (rule_read) {
        auto read = gtk::testing::call_in_page(page.view, "return !!document.styleSheets[0].cssRules[0].style;", 30s);
        if (!read.ok || read.json != "true") {
            state.SkipWithError("the rule's declarations were not read");
            return std::nullopt;
        }
    }
    return page;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Both pages at once, measured in turn, so that the load of the machine
// weighs on both alike.
void style_writes(benchmark::State& state, Write write, bool rule_read) {
    gtk::testing::TemporaryDataDir home_without;
    gtk::testing::TemporaryDataDir home_with;
    auto without = open_page(state, home_without, std::string(), rule_read);
    if (!without) return;
    auto with = open_page(state, home_with, teams_set(), rule_read);
    if (!with) return;
    // Past the scripts' start-up timers.
    gtk::testing::run_main_loop_for(4000ms);
    const std::string body = measure_body(write);
    // Once each for the engine to compile the loop.
    gtk::testing::call_in_page(without->view, body, 60s);
    gtk::testing::call_in_page(with->view, body, 60s);
    std::vector<double> plain, scripted, ratios;
    for (auto _ : state) {
        auto a = gtk::testing::call_in_page(without->view, body, 60s);
        auto b = gtk::testing::call_in_page(with->view, body, 60s);
        if (!a.ok || !b.ok) {
            state.SkipWithError((a.ok ? b : a).error.c_str());
            return;
        }
        plain.push_back(std::stod(a.json));
        scripted.push_back(std::stod(b.json));
        ratios.push_back(scripted.back() / plain.back());
    }
    state.counters["ns_without"] = median(plain);
    state.counters["ns_teams_set"] = median(scripted);
    state.counters["ratio"] = median(ratios);
}

BENCHMARK_CAPTURE(style_writes, named, Write::Named, false)->Iterations(9)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, named_after_rule_read, Write::Named, true)->Iterations(9)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, set_property, Write::SetProperty, false)->Iterations(9)->UseRealTime();
BENCHMARK_CAPTURE(style_writes, set_property_after_rule_read, Write::SetProperty, true)->Iterations(9)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
