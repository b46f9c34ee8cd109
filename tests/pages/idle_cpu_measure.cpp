// A measure, not a test (it is not registered with ctest): the CPU time the
// whole process tree (this process and WebKit's helper processes) spends
// while a Teams or Slack fixture page sits idle under real timers, with the
// application's full script set and without any script, on small pages
// and on large ones (a Teams page of about 17,000 elements, a Slack pane of
// about 16,000). With scripts, every timer and observer callback is timed on
// the page's clock and charged to the script that registered it (a callback
// registered from another callback belongs to the same script); the longest
// and the median tick of each script are printed.
//
//   xvfb-run -a dbus-run-session -- build/tests/pages/idle_cpu_measure
//
// TAVLIN_IDLE_SECONDS changes the 60 s window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "browsing/web_view_profiles.hpp"

namespace tavlin::pages::testing {
namespace {

using std::chrono::milliseconds;

// utime + stime of this process and all its descendants, in milliseconds.
double tree_cpu_ms() {
    // Two maps keyed by pid are filled in one pass over /proc and then joined: parent links each
    // process to its parent, and cpu holds its own user plus system time.
    std::map<int, int> parent;
    std::map<int, double> cpu;
    // stat reports times in clock ticks; at a tick rate of 100 each tick is 10 ms.
    const double tick_ms = 1000.0 / double(sysconf(_SC_CLK_TCK));
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only all-digit directory names are processes; entries such as self or sys are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream file(entry.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The command name in parentheses may itself hold spaces or parentheses, so fields are
        // split only after the last closing one.
        const auto close = text.rfind(')');
        if (close == std::string::npos) continue;
        // Skipping ") " leaves field three of stat, the state, at index 0.
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        std::vector<std::string> values;
        while (fields >> field) values.push_back(field);
        // An empty read fails the search for ')' above, and fewer than 13 fields leaves utime or
        // stime missing; either way the process is left out.
        if (values.size() < 13) continue;
        const int pid = std::stoi(name);
        // Index 1 is the parent pid, field four of stat.
        parent[pid] = std::stoi(values[1]);
        // Indexes 11 and 12 are utime and stime, fields 14 and 15; their sum in ticks times
        // tick_ms gives milliseconds.
        cpu[pid] = (std::stod(values[11]) + std::stod(values[12])) * tick_ms;
    }
    const int self = getpid();
    double total = 0;
    for (const auto& [pid, ms] : cpu) {
        // Walks up the parent chain from each process, itself included, until it meets this
        // process, pid 1, or a parent that was not read, which maps to 0 and ends the loop.
        for (int p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
            if (p == self) {
                total += ms;
                break;
            }
        }
    }
    // Only processes alive at this call are summed, so the caller takes the difference of two
    // readings.
    return total;
}

// The small Teams page: header with search box, a notification banner, a three-button app bar, 40
// chat rows and 200 messages, each list built by an immediately invoked lambda joined between raw
// strings.
const std::string TEAMS_PAGE = R"HTML(<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif}</style></head><body>
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">
  <div style="width:200px">Teams</div>
  <div style="width:420px;height:32px;display:flex"><form style="width:100%;margin:0">
    <input type="search" placeholder="Search" style="height:32px;width:400px"></form></div>
  <div data-tid="me-avatar" style="width:32px;height:32px"></div>
</div>
<div style="height:48px">Turn on desktop notifications <button aria-label="Dismiss">Dismiss</button></div>
<div data-tid="app-bar" style="position:absolute;left:0;top:104px;width:68px;height:600px;display:flex;flex-direction:column">
  <button aria-label="Activity" data-tid="app-bar-activity" style="height:48px">A</button>
  <button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
  <button aria-label="Calendar" data-tid="app-bar-calendar" style="height:48px">K</button>
</div>
<div data-tid="chat-list" style="position:absolute;left:68px;top:104px;width:320px;height:500px;overflow-y:auto">
)HTML" + [] {
    std::string rows;
    for (int i = 0; i < 40; ++i)
        rows += "<div role=\"listitem\" data-tid=\"chat-list-item\" style=\"height:48px\">Chat " + std::to_string(i) +
                "</div>";
    return rows;
}() + R"HTML(</div>
<div data-tid="message-pane" style="position:absolute;left:388px;top:104px;right:0;bottom:0;overflow:auto">
)HTML" + [] {
    std::string messages;
    for (int i = 0; i < 200; ++i)
        messages += "<div data-tid=\"chat-pane-message\"><b>Ann</b> <span>message " + std::to_string(i) + "</span></div>";
    return messages;
}() + "</div></body></html>";

// The small Slack page: top nav, tab rail and a two-column grid with the sidebar and one view
// holding 200 messages and the message input.
const std::string SLACK_PAGE = R"HTML(<!doctype html><html><head><title>general - Acme - Slack</title>
<style>html,body{margin:0}:root{--sk_primary_background:255, 255, 255}</style></head><body>
<div class="p-client_container" style="height:800px;display:flex;flex-direction:column">
  <div class="p-top_nav" style="height:40px;flex:0 0 40px">Acme</div>
  <div class="p-client_workspace" style="flex:1 1 auto;display:flex">
    <div class="p-tab_rail" style="width:70px;flex:0 0 70px">Home</div>
    <div class="p-client_workspace__layout" style="display:grid;grid-template-columns:240px 956px;flex:1 1 auto">
      <div class="p-view_contents p-view_contents--sidebar" style="grid-column:1;grid-row:1">
        <div class="p-channel_sidebar"><div data-qa="channel_sidebar_name--selected">general</div></div></div>
      <div class="p-view_contents" style="grid-column:2;grid-row:1;background:rgb(255, 255, 255);overflow:auto">
)HTML" + [] {
    std::string messages;
    for (int i = 0; i < 200; ++i)
        messages += "<div class=\"c-message_kit__message\"><b>Ann</b> message " + std::to_string(i) + "</div>";
    return messages;
}() + R"HTML(<div data-qa="message_input"><div class="ql-editor" contenteditable="true"></div></div>
      </div></div></div></div></body></html>)HTML";

// A Teams page as big as a busy account's: an app bar of data-tid buttons,
// 300 chats, 1,500 messages and the search box; about 17,000 elements.
const std::string LARGE_TEAMS_PAGE = R"HTML(<!doctype html><html><head><title>(2) Chat | Microsoft Teams</title>
<style>body{margin:0;font:14px sans-serif} .m{display:flex;gap:8px;padding:4px} .r button{font-size:11px}</style>
</head><body><div id="app" data-tid="app-layout">
<div data-tid="app-header" style="height:56px;display:flex;align-items:center">
  <div style="width:200px">Teams</div>
  <div data-tid="search-box" style="width:420px;height:32px;display:flex"><form style="width:100%;margin:0">
    <input type="search" placeholder="Search" style="height:32px;width:400px"></form></div>
  <div data-tid="me-avatar" style="width:32px;height:32px"></div>
</div>
<div style="height:48px">Turn on desktop notifications <button aria-label="Dismiss">Dismiss</button></div>
<div data-tid="app-bar" style="position:absolute;left:0;top:104px;width:68px;height:600px;display:flex;flex-direction:column">
)HTML" + [] {
    std::string bar;
    // Seven app-bar buttons, each with an aria-label and data-tid named after it.
    for (const char* name : {"Activity", "Chat", "Teams", "Calendar", "Calls", "Files", "Apps"})
        bar += std::string("<button aria-label=\"") + name + "\" data-tid=\"app-bar-" + name +
               "\" style=\"height:48px\"><span>" + name + "</span></button>";
    return bar;
}() + R"HTML(</div>
<div data-tid="chat-list" role="tree" style="position:absolute;left:68px;top:104px;width:320px;height:600px;overflow-y:auto">
)HTML" + [] {
    std::string rows;
    // 300 chat rows; 10 + i % 50 always gives two digits, so the times run from 10:10 to 10:59.
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        rows += "<div role=\"treeitem\" data-tid=\"chat-list-item\" class=\"m\"><div class=\"avatar\"><img alt=\"\" "
                "width=\"32\" height=\"32\"></div><div><span class=\"name\">Person " + n +
                "</span> <span class=\"time\">10:" + std::to_string(10 + i % 50) +
                "</span><div class=\"preview\"><span>Last message in chat " + n + "</span></div></div></div>";
    }
    return rows;
}() + R"HTML(</div>
<div data-tid="message-pane" role="main" style="position:absolute;left:388px;top:104px;right:0;bottom:0;overflow:auto">
)HTML" + [] {
    std::string messages;
    // 1,500 messages with authors cycling over 40 names, each with a body of inline markup and a
    // two-button reaction row.
    for (int i = 0; i < 1500; ++i) {
        const std::string n = std::to_string(i);
        messages += "<div data-tid=\"chat-pane-message\" class=\"m\"><div class=\"avatar\"><img alt=\"\" width=\"32\" "
                    "height=\"32\"></div><div><div class=\"h\"><span class=\"author\">Person " + std::to_string(i % 40) +
                    "</span> <span class=\"time\">09:" + std::to_string(10 + i % 50) +
                    "</span></div><div class=\"body\"><p>Message " + n +
                    " about the <b>plan</b> for <a href=\"/x\">the release</a> and <i>the notes</i></p></div>"
                    "<div class=\"r\"><button aria-label=\"Like\">+1</button><button aria-label=\"More\">...</button>"
                    "</div></div></div>";
    }
    return messages;
}() + R"HTML(<div data-tid="ckeditor"><div contenteditable="true" role="textbox"></div></div></div>
</div></body></html>)HTML";

// A Slack pane as big as a busy workspace's: 200 channels in the sidebar and
// 1,500 messages; about 16,000 elements.
const std::string LARGE_SLACK_PAGE = R"HTML(<!doctype html><html><head><title>general - Acme - Slack</title>
<style>html,body{margin:0}:root{--sk_primary_background:255, 255, 255}</style></head><body>
<div class="p-client_container" style="height:800px;display:flex;flex-direction:column">
  <div class="p-top_nav" style="height:40px;flex:0 0 40px">Acme</div>
  <div class="p-client_workspace" style="flex:1 1 auto;display:flex">
    <div class="p-tab_rail" style="width:70px;flex:0 0 70px">Home</div>
    <div class="p-client_workspace__layout" style="display:grid;grid-template-columns:240px 956px;flex:1 1 auto">
      <div class="p-view_contents p-view_contents--sidebar" style="grid-column:1;grid-row:1;overflow:auto">
        <div class="p-channel_sidebar"><div data-qa="channel_sidebar_name--selected">general</div>
)HTML" + [] {
    std::string channels;
    // 200 channels after the selected general entry, each with its own data-qa.
    for (int i = 0; i < 200; ++i)
        channels += "<div class=\"p-channel_sidebar__channel\" data-qa=\"channel_sidebar_name_c" + std::to_string(i) +
                    "\"><span class=\"c-icon\"></span><span>channel-" + std::to_string(i) + "</span></div>";
    return channels;
}() + R"HTML(</div></div>
      <div class="p-view_contents" style="grid-column:2;grid-row:1;background:rgb(255, 255, 255);overflow:auto">
)HTML" + [] {
    std::string messages;
    // 1,500 messages whose sender links cycle over 30 user ids.
    for (int i = 0; i < 1500; ++i)
        messages += "<div class=\"c-message_kit__message\" role=\"listitem\"><div class=\"c-message_kit__gutter\">"
                    "<div class=\"c-avatar\"><img alt=\"\" width=\"36\" height=\"36\"></div></div><div "
                    "class=\"c-message_kit__content\"><div><span class=\"c-message__sender\"><a href=\"/team/U" +
                    std::to_string(i % 30) + "\">Ann</a></span> <span class=\"c-timestamp\">09:41</span></div>"
                    "<div class=\"p-rich_text_section\">message " + std::to_string(i) +
                    " with <code>code</code> and <b>bold</b></div><div class=\"c-reaction_bar\"><button>+1</button>"
                    "</div></div></div>";
    return messages;
}() + R"HTML(<div data-qa="message_input"><div class="ql-editor" contenteditable="true"></div></div>
      </div></div></div></div></body></html>)HTML";

// The Slack chrome script as it ran before its writes were made
// conditional: every sweep rewrote its style texts, and the theme measure
// emptied and refilled the theme element.
std::string unmended_slack_set() {
    // A local copy of the chrome script, so the three replacements below edit only this string.
    std::string chrome(scripts::SlackChromeScript);
    auto replace = [&](const std::string& from, const std::string& to) {
        const auto at = chrome.find(from);
        // A snippet that is not found leaves the text as it is and fails the test, so a change to
        // the chrome script is caught here instead of being measured unedited.
        if (at == std::string::npos) {
            ADD_FAILURE() << "not found: " << from;
            return;
        }
        chrome.replace(at, from.size(), to);
    };
    // Writes each style text whether or not it changed.
    replace("if (el.textContent !== text) el.textContent = text;", "el.textContent = text;");
    // Instead of disabling the sheet during the theme measure, keeps the element and its text and
    // empties it.
    replace("sheet = el.sheet;\n        was = sheet.disabled;\n        sheet.disabled = true;",
            "sheet = { el: el, text: el.textContent };\n        el.textContent = '';");
    // Afterwards refills the text in place of re-enabling the sheet; void was keeps the variable
    // referenced.
    replace("try { sheet.disabled = was; } catch (e) {}", "try { sheet.el.textContent = sheet.text; void was; } catch (e) {}");
    std::string joined;
    // The pane set is joined in order with only the chrome script swapped; unlike tagged, no tick
    // timer is prepended, so this row prints no tick or sent lines and the guarded reset does
    // nothing.
    for (std::string_view script : SlackPaneScriptSet)
        joined += script == scripts::SlackChromeScript ? chrome : std::string(script);
    return joined;
}

// Runs first: times every timer and observer callback on the page's clock
// and charges it to the script whose tag was current when it was registered.
constexpr const char* TICK_TIMER = R"JS(
(function () {
  var now = function () { return performance.now(); };
  var ticks = {};
  var current = 'page';
  window.__measureTag = function (tag) { current = tag; };
  window.__measureTicks = function () { return ticks; };
  window.__measureReset = function () { ticks = {}; };
  function wrap(fn) {
    if (typeof fn !== 'function') return fn;
    var tag = current;
    return function () {
      var previous = current;
      current = tag;
      var start = now();
      try { return fn.apply(this, arguments); } finally {
        (ticks[tag] = ticks[tag] || []).push(now() - start);
        current = previous;
      }
    };
  }
  var setT = window.setTimeout, setI = window.setInterval;
  window.setTimeout = function (fn, delay) { return setT.apply(window, [wrap(fn), delay].concat([].slice.call(arguments, 2))); };
  window.setInterval = function (fn, delay) { return setI.apply(window, [wrap(fn), delay].concat([].slice.call(arguments, 2))); };
  // The scripts' shared 1,500 ms clock, set up here before them, so that
  // each run is charged to the script that joined it.
  var clockRuns = null;
  Object.defineProperty(window, '__tavlinTickClock', { value: function (run) {
    if (!clockRuns) {
      clockRuns = [];
      setI.call(window, function () { clockRuns.forEach(function (r) { try { r(); } catch (e) {} }); }, 1500);
    }
    clockRuns.push(wrap(run));
  } });
  // Commands the page sends, by name.
  var sent = {};
  window.__measureSent = function () { return sent; };
  var reset = window.__measureReset;
  window.__measureReset = function () { reset(); sent = {}; };
  try {
    var core = window.__TAVLIN_SHELL__ && window.__TAVLIN_SHELL__.core;
    var invoke = core && core.invoke;
    if (typeof invoke === 'function') {
      core.invoke = function (command) {
        sent[command] = (sent[command] || 0) + 1;
        return invoke.apply(this, arguments);
      };
    }
  } catch (e) {}
  var Observer = window.MutationObserver;
  window.MutationObserver = function (fn) { return new Observer(wrap(fn)); };
  window.MutationObserver.prototype = Observer.prototype;
})();
)JS";

// The script set with each script's tag set before it runs.
std::string tagged(const std::vector<std::string_view>& set) {
    // Tags are matched by the address of each script's text, not its contents, so only the set's
    // own constants get a name and any other text is tagged "?".
    static const std::vector<std::pair<std::string_view, const char*>> names = {
        {scripts::BridgeScript, "bridge"},       {scripts::BadgeScript, "badge"},
        {scripts::SearchScript, "search"},       {scripts::ThemeScript, "theme"},
        {scripts::MarkReadScript, "mark-read"},  {scripts::PerfScript, "perf"},
        {scripts::RailScript, "rail"},           {scripts::RailProbeScript, "rail-probe"},
        {scripts::DropProbeScript, "drop-probe"}, {scripts::BannerSweepScript, "banner-sweep"},
        {scripts::TeamsDumpScript, "teams-dump"}, {scripts::SlackScript, "slack"},
        {scripts::SlackChromeScript, "slack-chrome"}};
    // TICK_TIMER comes first so the wrapped timers and observer exist before any script registers
    // a callback; its __tavlinTickClock is defined non-writable, so the scripts after it join its
    // single 1,500 ms interval and each joined run is charged to the script that joined it.
    std::string joined = TICK_TIMER;
    for (std::string_view script : set) {
        const char* name = "?";
        for (const auto& [text, tag] : names)
            if (text.data() == script.data()) name = tag;
        // The tag call before each script makes it the current tag, so callbacks that script
        // registers while running, and callbacks those register in turn, are charged to it.
        joined += "window.__measureTag('" + std::string(name) + "');\n" + std::string(script);
    }
    // The final tag charges callbacks registered afterwards, by the page's own code such as the
    // clock, to "page".
    return joined + "window.__measureTag('page');\n";
}

// One line per script: ticks, longest and median tick in ms.
constexpr const char* TICK_SUMMARY = R"JS(
var ticks = window.__measureTicks ? window.__measureTicks() : {};
return JSON.stringify(Object.keys(ticks).sort().map(function (tag) {
  var list = ticks[tag].slice().sort(function (a, b) { return a - b; });
  var total = list.reduce(function (a, b) { return a + b; }, 0);
  return { tag: tag, count: list.length, longest: list[list.length - 1], median: list[(list.length - 1) >> 1],
           total: total };
}));
)JS";

// None clears the init script, Full uses the tagged set, and Unmended the untagged set with the
// edited chrome script.
enum class Scripts { None, Full, Unmended };

// One measured configuration; its name is the printed label and also the test's parameter name.
struct Row {
    const char* name;
    // True places the page in a Slack child pane of an empty main window; false loads it in the
    // main window itself.
    bool slack;
    Scripts scripts;
    // Selects the page of about 16,000 or 17,000 elements instead of the small one.
    bool large = false;
    // The page changes one text every second, as a clock or a presence
    // dot would: the scripts' ticks then find a changed page.
    bool busy = false;
};

// Appended to a page's body for the busy rows.
const std::string CLOCK = "<div id=\"clock\">0</div><script>setInterval(function () {"
                          "document.getElementById('clock').textContent = String(Date.now()); }, 1000);</script>";

// Adds the one-second clock only for busy rows; being page code, its callback is charged to "page"
// when the tick timer is present.
std::string with_clock(const std::string& page, bool busy) {
    if (!busy) return page;
    std::string changed = page;
    // rfind puts the clock after all other body content, just ahead of the last closing body tag.
    changed.insert(changed.rfind("</body>"), CLOCK);
    return changed;
}

// Parameterised over Row; building, page loading, running and script evaluation below come through
// PageBench.
class IdleCpu : public PageBench, public ::testing::WithParamInterface<Row> {};

TEST_P(IdleCpu, over_the_window) {
    const Row& row = GetParam();
    // The variable is read with atoi, so "30" gives 30 and a non-numeric value gives 0.
    const char* seconds_env = std::getenv("TAVLIN_IDLE_SECONDS");
    const int seconds = seconds_env ? std::atoi(seconds_env) : 60;

    window_shell::WindowSpec main;
    main.title = "main";
    main.inner_size = {1280, 800};
    // The main window always gets the Teams profile, but its scripts run only for a Teams row with
    // scripts.
    main.webview = web_view_spec("main", "", Profile::Teams);
    // For Slack rows the main window runs no script, so tick and command lines come from the pane
    // alone.
    if (row.slack || row.scripts == Scripts::None) main.webview.init_script.clear();
    else main.webview.init_script = tagged(TeamsScriptSet);
    build(std::move(main));
    std::string label = "main";
    if (row.slack) {
        auto spec = web_view_spec("pane-slack", "", Profile::Slack);
        // Only one of the three branches applies, each replacing the profile's default init
        // script.
        if (row.scripts == Scripts::None) spec.init_script.clear();
        if (row.scripts == Scripts::Full) spec.init_script = tagged(SlackPaneScriptSet);
        if (row.scripts == Scripts::Unmended) spec.init_script = unmended_slack_set();
        // The pane sits 68 pixels in and fills the remaining 1,212 of the 1,280-wide main window.
        ASSERT_TRUE(shell().add_child_webview("main", std::move(spec), {68, 0}, {1212, 800}).ok());
        // The main window holds an empty page at the Teams address; label then switches so every
        // later query goes to the pane.
        load_page("main", "<!doctype html><html><body></body></html>", "https://teams.microsoft.com/v2/");
        label = "pane-slack";
        // A busy row differs only by the clock appended to the chosen page.
        load_page(label, with_clock(row.large ? LARGE_SLACK_PAGE : SLACK_PAGE, row.busy),
                  "https://app.slack.com/client/T1/C1");
    } else {
        load_page(label, with_clock(row.large ? LARGE_TEAMS_PAGE : TEAMS_PAGE, row.busy),
                  "https://teams.microsoft.com/v2/");
    }
    // Past every start-up timer of the scripts.
    run_for(milliseconds(6000));
    // Counts every element after the six-second settle to confirm the page size; value returns
    // JSON, here a plain number.
    std::printf("IDLE-CPU %-28s %d elements\n", row.name,
                nlohmann::json::parse(value(label, "return document.getElementsByTagName('*').length;")).get<int>());
    // Clears ticks and sent counts gathered while loading, so the figures below cover only the
    // idle window; the && keeps this harmless where no tick timer was injected.
    value(label, "window.__measureReset && window.__measureReset(); return '';");
    // CPU is read just around the idle run, so start-up and the element count stay outside it.
    const double before = tree_cpu_ms();
    run_for(std::chrono::seconds(seconds));
    const double spent = tree_cpu_ms() - before;
    // spent / (10 × seconds) is the percent of one core: 600 ms over 60 s gives 600 / 600 = 1.00%.
    std::printf("IDLE-CPU %-28s %6.0f ms over %d s (%.2f%% of one core)\n", row.name, spent, seconds,
                spent / (10.0 * seconds));
    // TICK_SUMMARY returns a string, so the result parses first to that string and then to the
    // array of per-script records; its median is the lower middle for an even count, so ticks of
    // 1, 2, 3 and 4 ms give index 1, 2 ms.
    const auto ticks = nlohmann::json::parse(nlohmann::json::parse(value(label, TICK_SUMMARY)).get<std::string>());
    for (const auto& tick : ticks)
        std::printf("IDLE-CPU %-28s   tick %-13s %5d ticks, longest %7.2f ms, median %6.2f ms, %8.1f ms/min\n",
                    row.name, tick["tag"].get<std::string>().c_str(), tick["count"].get<int>(),
                    tick["longest"].get<double>(), tick["median"].get<double>(),
                    tick["total"].get<double>() * 60.0 / seconds);
    // The command counts take the same double parse and print as a rate per minute.
    const auto sent = nlohmann::json::parse(
        nlohmann::json::parse(value(label, "return JSON.stringify(window.__measureSent ? window.__measureSent() : {});"))
            .get<std::string>());
    for (const auto& [command, count] : sent.items())
        std::printf("IDLE-CPU %-28s   sent %-28s %5.1f a minute\n", row.name, command.c_str(),
                    count.get<double>() * 60.0 / seconds);
    // Flushes so these lines are out before gtest prints its own result.
    std::fflush(stdout);
}

// Thirteen rows; the trailing fields set large and then busy, the edited chrome script is measured
// on the small Slack page only, and the generator names each instance after its row.
INSTANTIATE_TEST_SUITE_P(Pages, IdleCpu,
                         ::testing::Values(Row{"teams_without_scripts", false, Scripts::None},
                                           Row{"teams_with_scripts", false, Scripts::Full},
                                           Row{"slack_without_scripts", true, Scripts::None},
                                           Row{"slack_with_scripts", true, Scripts::Full},
                                           Row{"slack_unmended_chrome_script", true, Scripts::Unmended},
                                           Row{"large_teams_without_scripts", false, Scripts::None, true},
                                           Row{"large_teams_with_scripts", false, Scripts::Full, true},
                                           Row{"large_slack_without_scripts", true, Scripts::None, true},
                                           Row{"large_slack_with_scripts", true, Scripts::Full, true},
                                           Row{"busy_large_teams_without_scripts", false, Scripts::None, true, true},
                                           Row{"busy_large_teams_with_scripts", false, Scripts::Full, true, true},
                                           Row{"busy_large_slack_without_scripts", true, Scripts::None, true, true},
                                           Row{"busy_large_slack_with_scripts", true, Scripts::Full, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlin::pages::testing
