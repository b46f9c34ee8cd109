// Each page script with a standing timer, on a page where it has done its
// work and nothing changes afterwards: its ticks write nothing to the page
// (no DOM change, no style sheet switched off and on) and send nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "browsing/web_view_profiles.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

const std::string TEAMS = "https://teams.microsoft.com/v2/";
const std::string SLACK = "https://app.slack.com/client/T1/C1";

// A Teams page on which every Teams script lands: the header's search box
// beside the avatar, a rail-shaped app bar, a notification strip, chats.
const std::string TEAMS_PAGE = [] {
    std::string chats;
    for (int i = 0; i < 40; ++i)
        chats += "<div role=\"treeitem\" data-tid=\"chat-list-item\" style=\"height:48px\"><span>Person " +
                 std::to_string(i) + "</span> <button aria-label=\"More\">...</button></div>";
    return R"HTML(<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif}</style></head><body>
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">
  <div style="width:200px">Teams</div>
  <div style="width:420px;height:32px;display:flex"><form style="width:100%;margin:0">
    <input type="search" placeholder="Search" style="height:32px;margin:0;padding:0;border:0;width:400px"></form></div>
  <div data-tid="me-avatar" style="width:32px;height:32px"></div>
</div>
<div style="height:48px">Turn on desktop notifications <button aria-label="Dismiss">Dismiss</button></div>
<div data-tid="app-bar" style="position:absolute;left:0;top:104px;width:68px;height:600px;display:flex;flex-direction:column">
  <button aria-label="Activity" data-tid="app-bar-activity" style="height:48px">A</button>
  <button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
</div>
<div data-tid="chat-list" style="position:absolute;left:68px;top:104px;width:320px;height:500px;overflow-y:auto">
)HTML" + chats +
           "</div></body></html>";
}();

const std::string SLACK_PAGE = R"HTML(<!doctype html><html><head><title>general - Acme - Slack</title>
<style>html,body{margin:0}:root{--sk_primary_background:255, 255, 255}</style></head><body>
<div class="p-client_container" style="height:800px;display:flex;flex-direction:column">
  <div class="p-top_nav" style="height:40px;flex:0 0 40px">Acme</div>
  <div class="p-client_workspace" style="flex:1 1 auto;display:flex">
    <div class="p-tab_rail" style="width:70px;flex:0 0 70px">Home</div>
    <div class="p-client_workspace__layout" style="display:grid;grid-template-columns:240px 956px;flex:1 1 auto">
      <div class="p-view_contents p-view_contents--sidebar" style="grid-column:1;grid-row:1">
        <div class="p-channel_sidebar"><div data-qa="channel_sidebar_name--selected">general</div></div></div>
      <div class="p-view_contents" style="grid-column:2;grid-row:1;background:rgb(255, 255, 255)">
        <div class="c-message_kit__message">Ann: hello</div>
        <div data-qa="message_input"><div class="ql-editor" contenteditable="true"></div></div>
      </div></div></div></div></body></html>)HTML";

// Every write to the page from now on: DOM changes of any kind, and style
// sheets switched off or on (which makes the engine recompute the page's
// style without any DOM change).
constexpr const char* WATCH_WRITES = R"JS(
window.__idleWrites = [];
new MutationObserver(function (records) {
  records.forEach(function (r) {
    window.__idleWrites.push(r.type + ' ' + r.target.nodeName + ' ' + (r.attributeName || ''));
  });
}).observe(document, { childList: true, subtree: true, attributes: true, characterData: true });
var disabled = Object.getOwnPropertyDescriptor(StyleSheet.prototype, 'disabled');
Object.defineProperty(StyleSheet.prototype, 'disabled', {
  configurable: true,
  get: disabled.get,
  set: function (value) { window.__idleWrites.push('sheet disabled=' + value); disabled.set.call(this, value); }
});
)JS";

struct IdleCase {
    const char* name;
    std::vector<std::string_view> scripts;
    bool slack;
    json answers;
    // Shows that the script has done its work on the page.
    std::string landed;
};

void PrintTo(const IdleCase& c, std::ostream* out) { *out << c.name; }

class IdleTick : public PageBench, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(IdleTick, writes_and_sends_nothing_on_an_unchanged_page) {
    const IdleCase& c = GetParam();
    window_shell::WindowSpec spec;
    spec.title = c.slack ? "pane-slack" : "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", c.slack ? Profile::Slack : Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, c.answers);
    for (std::string_view script : c.scripts) spec.webview.init_script += std::string(script);
    const std::string label = spec.title;
    build(std::move(spec));
    show(label, c.slack ? SLACK_PAGE : TEAMS_PAGE, c.slack ? SLACK : TEAMS);
    // Past every start-up timer.
    advance(label, milliseconds(6000));
    ASSERT_EQ(read(label, c.landed), true) << c.landed;

    run(label, WATCH_WRITES);
    forget_calls(label);
    advance(label, milliseconds(12000));
    EXPECT_EQ(read(label, "window.__idleWrites"), json::array());
    EXPECT_TRUE(calls(label).empty()) << calls(label).front().command;
}

// The Teams set on the Teams page, past every start-up timer, with every
// script landed.
class SharedTick : public PageBench {
protected:
    std::string open_teams_set();
};

std::string SharedTick::open_teams_set() {
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, {{"tavlin_get_slack_shortcuts", {{"value", "[]"}}}});
    for (std::string_view script : TeamsScriptSet) spec.webview.init_script += std::string(script);
    build(std::move(spec));
    show("main", TEAMS_PAGE, TEAMS);
    advance("main", milliseconds(6000));
    EXPECT_EQ(read("main", "!!document.querySelector('#tavlin-rail-actions button')"), true);
    return "main";
}

// Five scripts of the set tick every 1,500 ms (search, theme, rail, rail
// probe, banner sweep); the page wakes once a period for all of them.
TEST_F(SharedTick, the_teams_set_keeps_one_standing_timer) {
    const std::string label = open_teams_set();
    EXPECT_EQ(read(label, "window.__benchClock.intervals()"), json::array({1500}));
}

TEST_F(SharedTick, a_page_cannot_take_the_clock_away) {
    const std::string label = open_teams_set();
    run(label, "window.__tavlinTickClock = null; try { delete window.__tavlinTickClock; } catch (e) {}");
    EXPECT_EQ(read(label, "typeof window.__tavlinTickClock"), "function");
    // The search widget the page puts back uncovered is hidden again by the
    // next tick, mutation observers aside.
    run(label, "document.querySelectorAll('[data-tavlin-search]').forEach(function (e) {"
               "  e.removeAttribute('data-tavlin-search'); });");
    advance(label, milliseconds(1500));
    EXPECT_EQ(read(label, "!!document.querySelector('[data-tavlin-search=\"hidden\"]')"), true);
}

const json THEME_ANSWER = {
    {"tavlin_get_theme_css", {{"value", R"({"light":"body{color:#111}","dark":"body{color:#eee}"})"}}}};
const json SLACK_SHEET = {
    {"tavlin_get_slack_theme_css", {{"value", "*, :root{--sk_primary_background:26, 29, 33!important}"}}}};

INSTANTIATE_TEST_SUITE_P(
    Scripts, IdleTick,
    ::testing::Values(
        IdleCase{"rail", {scripts::RailScript}, false, {{"tavlin_get_slack_shortcuts", {{"value", "[]"}}}},
                 "!!document.querySelector('#tavlin-rail-actions button')"},
        IdleCase{"rail_probe",
                 {scripts::RailScript, scripts::RailProbeScript},
                 false,
                 {{"tavlin_get_slack_shortcuts", {{"value", "[]"}}}},
                 "!!document.querySelector('#tavlin-rail-actions button')"},
        IdleCase{"search", {scripts::SearchScript}, false, json::object(),
                 "!!document.querySelector('[data-tavlin-search=\"hidden\"]')"},
        IdleCase{"theme", {scripts::ThemeScript}, false, THEME_ANSWER,
                 "document.getElementById('tavlin-theme-light').textContent === 'body{color:#111}'"},
        IdleCase{"banner_sweep", {scripts::BannerSweepScript}, false, json::object(),
                 "!!document.querySelector('[data-tavlin-banner=\"hidden\"]')"},
        IdleCase{"slack_chrome", {scripts::SlackChromeScript}, true, SLACK_SHEET,
                 "!!document.getElementById('tavlin-slack-theme') && "
                 "document.getElementById('tavlin-slack-theme').textContent.length > 0"},
        IdleCase{"teams_set", TeamsScriptSet, false, THEME_ANSWER,
                 "!!document.querySelector('#tavlin-rail-actions button')"},
        IdleCase{"slack_pane_set", SlackPaneScriptSet, true, SLACK_SHEET,
                 "document.getElementById('tavlin-slack-theme').textContent.length > 0"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlin::pages::testing
