// Each page script with a standing timer, on a page where it has done its
// work and nothing changes afterwards: its ticks write nothing to the page
// (no DOM change, no style sheet switched off and on) and send nothing, and
// those on the shared clock read nothing either.
#include <gtest/gtest.h>

#include <algorithm>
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

// Every lookup, style or layout read and text read the page's scripts can
// make, counted by name from now on.
constexpr const char* COUNT_READS = R"JS(
window.__idleReads = {};
(function () {
  function count(name) { window.__idleReads[name] = (window.__idleReads[name] || 0) + 1; }
  function wrap(owner, member, name) {
    var original = owner[member];
    if (typeof original !== 'function') return;
    owner[member] = function () { count(name); return original.apply(this, arguments); };
  }
  [Document.prototype, Element.prototype, DocumentFragment.prototype].forEach(function (owner) {
    ['querySelector', 'querySelectorAll', 'getElementsByTagName', 'getElementsByClassName'].forEach(
      function (member) { wrap(owner, member, member); });
  });
  wrap(Document.prototype, 'getElementById', 'getElementById');
  wrap(Document.prototype, 'createTreeWalker', 'createTreeWalker');
  wrap(Document.prototype, 'hasFocus', 'hasFocus');
  ['getBoundingClientRect', 'getClientRects', 'getAttribute', 'hasAttribute', 'matches', 'closest',
   'getRootNode'].forEach(function (member) { wrap(Element.prototype, member, member); });
  wrap(Node.prototype, 'contains', 'contains');
  wrap(window, 'getComputedStyle', 'getComputedStyle');
  var text = Object.getOwnPropertyDescriptor(Node.prototype, 'textContent');
  Object.defineProperty(Node.prototype, 'textContent', {
    configurable: true,
    get: function () { count('textContent'); return text.get.call(this); },
    set: text.set
  });
})();
)JS";

const json THEME_ANSWER = {
    {"tavlin_get_theme_css", {{"value", R"({"light":"body{color:#111}","dark":"body{color:#eee}"})"}}}};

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

// Past the first tick, the ticks of an unchanged page look nothing up and
// read no style, layout or text; a change to the page brings the next tick
// back to work.
class QuietTick : public PageBench, public ::testing::WithParamInterface<IdleCase> {};

TEST_P(QuietTick, reads_nothing_on_an_unchanged_page_until_it_changes) {
    const IdleCase& c = GetParam();
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, c.answers);
    for (std::string_view script : c.scripts) spec.webview.init_script += std::string(script);
    build(std::move(spec));
    show("main", TEAMS_PAGE, TEAMS);
    advance("main", milliseconds(6000));
    ASSERT_EQ(read("main", c.landed), true) << c.landed;

    run("main", COUNT_READS);
    advance("main", milliseconds(12000));
    EXPECT_EQ(read("main", "window.__idleReads"), json::object());

    // An attribute no script looks at: only the change itself counts.
    run("main", "document.body.setAttribute('data-unrelated', '1'); window.__idleReads = {};");
    advance("main", milliseconds(1500));
    EXPECT_NE(read("main", "window.__idleReads"), json::object());
}

// A change the page can make without a trace (a rule inserted through the
// CSSOM) is still seen, by the full tick that comes once a minute.
class FullTick : public PageBench {};

TEST_F(FullTick, a_change_made_only_through_the_cssom_is_seen_within_a_minute) {
    window_shell::WindowSpec spec;
    spec.title = "main";
    spec.inner_size = {1280, 800};
    spec.webview = web_view_spec(spec.title, "", Profile::Teams);
    spec.webview.init_script = bench_prelude(PageInvoke::Recording, THEME_ANSWER) + std::string(scripts::ThemeScript);
    build(std::move(spec));
    show("main", TEAMS_PAGE, TEAMS);
    advance("main", milliseconds(6000));
    forget_calls("main");

    // Into the page's own sheet: the theme rewrites its own elements.
    run("main", "Array.from(document.styleSheets).find(function (sheet) { return !sheet.ownerNode.id; })"
                ".insertRule('body{background:rgb(20, 20, 20)}', 0);");
    advance("main", milliseconds(60000));
    std::vector<json> modes;
    for (const auto& call : calls("main"))
        if (call.command == "tavlin_set_window_mode") modes.push_back(call.args);
    EXPECT_EQ(modes, std::vector<json>({{{"mode", "dark"}}}));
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

// The declarations of style rules the page's scripts serialise from now on,
// counted (element styles aside), with the selector of each rule read.
// Runs before the scripts, which take the engine's getter at start.
constexpr const char* COUNT_RULE_BLOCK_READS = R"JS(
window.__ruleBlockReads = 0;
window.__ruleBlockSelectors = [];
(function () {
  var text = Object.getOwnPropertyDescriptor(CSSStyleDeclaration.prototype, 'cssText');
  var parentRule = Object.getOwnPropertyDescriptor(CSSStyleDeclaration.prototype, 'parentRule').get;
  Object.defineProperty(CSSStyleDeclaration.prototype, 'cssText', {
    configurable: true,
    get: function () {
      var rule = parentRule.call(this);
      if (rule) {
        window.__ruleBlockReads += 1;
        window.__ruleBlockSelectors.push(String(rule.selectorText));
      }
      return text.get.call(this);
    },
    set: text.set
  });
})();
)JS";

const json SLACK_SHEET = {
    {"tavlin_get_slack_theme_css", {{"value", "*, :root{--sk_primary_background:26, 29, 33!important}"}}}};

// The cases of the scripts that tick on the page's shared clock. Built on
// first use: the embedded scripts are other translation units' statics.
std::vector<IdleCase> clock_cases() {
    const json no_shortcuts = {{"tavlin_get_slack_shortcuts", {{"value", "[]"}}}};
    const std::string rail_landed = "!!document.querySelector('#tavlin-rail-actions button')";
    return {
        IdleCase{"rail", {scripts::RailScript}, false, no_shortcuts, rail_landed},
        IdleCase{"rail_probe", {scripts::RailScript, scripts::RailProbeScript}, false, no_shortcuts, rail_landed},
        IdleCase{"search", {scripts::SearchScript}, false, json::object(),
                 "!!document.querySelector('[data-tavlin-search=\"hidden\"]')"},
        IdleCase{"theme", {scripts::ThemeScript}, false, THEME_ANSWER,
                 "document.getElementById('tavlin-theme-light').textContent === 'body{color:#111}'"},
        IdleCase{"banner_sweep", {scripts::BannerSweepScript}, false, json::object(),
                 "!!document.querySelector('[data-tavlin-banner=\"hidden\"]')"},
        IdleCase{"teams_set", {TeamsScriptSet.begin(), TeamsScriptSet.end()}, false, THEME_ANSWER, rail_landed},
    };
}

std::vector<IdleCase> idle_cases() {
    std::vector<IdleCase> cases = clock_cases();
    cases.push_back(IdleCase{"slack_chrome", {scripts::SlackChromeScript}, true, SLACK_SHEET,
                             "!!document.getElementById('tavlin-slack-theme') && "
                             "document.getElementById('tavlin-slack-theme').textContent.length > 0"});
    cases.push_back(IdleCase{"slack_pane_set", {SlackPaneScriptSet.begin(), SlackPaneScriptSet.end()}, true,
                             SLACK_SHEET, "document.getElementById('tavlin-slack-theme').textContent.length > 0"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scripts, IdleTick, ::testing::ValuesIn(idle_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Scripts, QuietTick, ::testing::ValuesIn(clock_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Diagnose Slack Pane on a page of 20,000 style rules, two of them the
// message hover rules it reports: before the dump the style-write checks
// (every 2 s) compare no rule's declarations; after it, at most those of
// the two rules it reported.
class SlackDumpTick : public PageBench {
protected:
    // The Slack pane on the Slack page with rules added to its head, its
    // colour sheet applied.
    void open_pane_with(const std::string& rules) {
        std::string html = SLACK_PAGE;
        html.insert(html.find("</head>"), "<style>" + rules + "</style>");
        window_shell::WindowSpec spec;
        spec.title = "pane-slack";
        spec.inner_size = {1280, 800};
        spec.webview = web_view_spec(spec.title, "", Profile::Slack);
        spec.webview.init_script = bench_prelude(PageInvoke::Recording, SLACK_SHEET) + COUNT_RULE_BLOCK_READS +
                                   std::string(scripts::SlackChromeScript);
        build(std::move(spec));
        show("pane-slack", html, SLACK);
        advance("pane-slack", milliseconds(6000));
        ASSERT_EQ(read("pane-slack", "document.getElementById('tavlin-slack-theme').textContent.length > 0"), true);
    }
};

TEST_F(SlackDumpTick, a_dump_leaves_the_checks_comparing_only_the_rules_it_reports) {
    std::string rules;
    for (int i = 0; i < 20000; ++i) rules += ".r" + std::to_string(i) + "{color:rgb(1, 2, 3)}";
    rules += ".c-message_kit__message:hover{background-color:rgb(4, 5, 6)}"
             ".c-message_kit__background--highlight{background:rgb(7, 8, 9)}";
    open_pane_with(rules);
    if (HasFatalFailure()) return;

    run("pane-slack", "window.__ruleBlockReads = 0;");
    advance("pane-slack", milliseconds(6000));
    EXPECT_EQ(read("pane-slack", "window.__ruleBlockReads"), 0) << "three checks before the dump";

    run("pane-slack", "window.__tavlinSlackDump();");
    const std::string dump = read("pane-slack", "document.getElementById('tavlin-slack-dump').textContent");
    EXPECT_NE(dump.find("msg hover rules: 2"), std::string::npos) << dump;
    // The check after the dump compares what it read; then three more.
    advance("pane-slack", milliseconds(2000));
    run("pane-slack", "window.__ruleBlockReads = 0;");
    advance("pane-slack", milliseconds(6000));
    EXPECT_LE(read("pane-slack", "window.__ruleBlockReads").get<int>(), 3 * 2) << "three checks after the dump";
}

// A message rule is listed when it declares a background colour, by name or
// by resetting all properties; its selector saying "background" does not
// make it read. The checks after the dump compare the blocks of the rules
// listed, and no other.
struct DumpedRule {
    std::string rule;
    std::string selector;
    std::string value;  // the background listed; empty: not listed, its block not read
};

const std::vector<DumpedRule> DUMPED_RULES = {
    {".c-message_kit__message:hover{background-color:rgb(4, 5, 6)}", ".c-message_kit__message:hover",
     "rgb(4, 5, 6)"},
    {".c-message_kit__actions:hover{all:unset}", ".c-message_kit__actions:hover", "unset"},
    {".c-message__reply_bar:hover{all:initial}", ".c-message__reply_bar:hover", "initial"},
    {".c-message_kit__background-x{color:red}", ".c-message_kit__background-x", ""},
};

TEST_F(SlackDumpTick, lists_the_message_rules_that_declare_a_background_and_reads_no_other) {
    std::string rules;
    std::vector<std::string> listed;
    json held = json::array();
    for (const auto& r : DUMPED_RULES) {
        rules += r.rule;
        if (r.value.empty()) continue;
        listed.push_back("  hr" + std::to_string(listed.size()) + ": " + r.selector + " { background: " + r.value +
                         " }");
        held.push_back(r.selector);
    }
    listed.insert(listed.begin(), "msg hover rules: " + std::to_string(listed.size()));
    open_pane_with(rules);
    if (HasFatalFailure()) return;

    run("pane-slack", "window.__ruleBlockSelectors = []; window.__tavlinSlackDump();");
    const std::string dump = read("pane-slack", "document.getElementById('tavlin-slack-dump').textContent");
    std::vector<std::string> hover_lines;
    for (std::size_t start = 0; start < dump.size();) {
        const std::size_t end = std::min(dump.find('\n', start), dump.size());
        const std::string line = dump.substr(start, end - start);
        if (line.starts_with("msg hover rules: ") || line.starts_with("  hr")) hover_lines.push_back(line);
        start = end + 1;
    }
    EXPECT_EQ(hover_lines, listed) << dump;

    advance("pane-slack", milliseconds(6000));
    std::sort(held.begin(), held.end());
    EXPECT_EQ(read("pane-slack", "Array.from(new Set(window.__ruleBlockSelectors)).sort()"), held)
        << "blocks the three checks after the dump compared";
}

}  // namespace
}  // namespace tavlin::pages::testing
