// The bridge, badge, drop-probe, performance, rail and Slack scripts in real
// WebKitGTK, on fixture pages under the services' own addresses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/js_string.hpp"
#include "page_bench.hpp"
#include "page_scripts.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/menu_events.hpp"
#include "temporary_dir.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;
using tavlin::testing::read_file;
using window_shell::gtk::testing::BadgeWatcher;

// The page address every Teams fixture is shown under; its host, teams.microsoft.com, is what the
// bridge sends as the detail of its ready report and what the drop probe puts after host=.
const std::string TEAMS = "https://teams.microsoft.com/v2/";
// A thread address with a query string. Pinning from it sends this full address, while the
// shortcut file in the end-to-end test keeps only id T01-C02 and the address /client/T01/C02 with
// the thread part and query dropped.
const std::string SLACK_THREAD = "https://app.slack.com/client/T01/C02/thread/C02-1?x=1";

// A Teams page reduced to what the rail looks for: a 68 px app bar below
// the header, with a Chat button.
const std::string TEAMS_PAGE = R"(<!doctype html><html><head><title>Chat | Microsoft Teams</title></head>
<body style="margin:0">
<div data-tid="app-bar" style="position:absolute;left:0;top:48px;width:68px;height:600px;display:flex;flex-direction:column">
<button id="chat" aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
</div></body></html>)";

// The channel_name element holds "  #general " with padding and a hash; the pin expects plain
// "general", so the Slack script trims the text and drops the leading '#'.
const std::string SLACK_PAGE = R"(<!doctype html><html><head><title>general - Acme - Slack</title></head>
<body><div data-qa="channel_name">  #general </div></body></html>)";

// The rail section's buttons as (caption, title, glyph classes).
constexpr const char* RAIL_BUTTONS = R"JS(
Array.from(document.querySelectorAll('#tavlin-rail-actions > button')).map(function (b) {
  return [b.querySelector('.tavlin-rail-label').textContent, b.getAttribute('title'),
          b.getAttribute('aria-label') === b.getAttribute('title'),
          b.firstChild.getAttribute('class'), b.className, b.type];
}))JS";

// Builds one expected row of RAIL_BUTTONS: the third entry is true because aria-label must equal
// title, and the glyph class is always prefixed by the shared base class. For example,
// rail_button("Muse", "Open Muse in Tavlin", "tavlin-rail-muse-glyph") gives ["Muse", "Open Muse
// in Tavlin", true, "tavlin-rail-glyph tavlin-rail-muse-glyph", "tavlin-rail-btn", "button"].
json rail_button(const std::string& caption, const std::string& title, const std::string& glyph_class) {
    return json::array({caption, title, true, "tavlin-rail-glyph " + glyph_class, "tavlin-rail-btn", "button"});
}

// Muse, DMs and Slack are the three buttons a rail shows with no shortcuts loaded. With shortcuts,
// the Slack button gives way to one button per channel followed by ADD_BUTTON.
const json MUSE_BUTTON = rail_button("Muse", "Open Muse in Tavlin", "tavlin-rail-muse-glyph");
const json DMS_BUTTON = rail_button(
    "DMs", "Slack DMs \u2014 open direct messages in the Tavlin Slack window", "tavlin-rail-slack-glyph");
const json SLACK_BUTTON = rail_button(
    "Slack", "Open Slack in Tavlin \u2014 then pin a channel from the Navigation menu", "tavlin-rail-slack-glyph");
// Comes last, after every pinned channel button, as the 365 and 709 expectations show.
const json ADD_BUTTON =
    rail_button("Add", "Open Slack in Tavlin to pin another channel", "tavlin-rail-add-glyph");

// PageBench fixture plus one helper that brings "main" to a Teams page whose rail section is in
// place.
class PageScripts : public PageBench {
protected:
    // A Teams page in "main" whose rail has landed.
    void teams_with_rail(PageInvoke invoke, const json& answers = json::object()) {
        // The answers object maps a command name to a canned reply, such as
        // {"tavlin_get_slack_shortcuts": {"value": ...}}, so callers can preload the shortcut list
        // the rail asks for while landing.
        open_window("main", Profile::Teams, invoke, answers);
        show("main", TEAMS_PAGE, TEAMS);
        // The section goes in at the first tick after the page's
        // mutations and has landed at the next interval tick.
        advance("main", milliseconds(1600));
        // Three buttons is the smallest section (Muse, DMs, Slack). A preloaded list gives more,
        // so the check is >= rather than ==.
        ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length >= 3"));
    }
};

// --- BridgeScript --------------------------------------------------------

TEST_F(PageScripts, bridge_announces_ready_once_at_dom_content_loaded) {
    // Recording mode keeps each invoke call so calls_of can list them by command name.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    // 5000 ms covers the badge, perf and rail timers; exactly one ready report after it shows no
    // timer repeats the announcement.
    advance("main", milliseconds(5000));
    auto ready = calls_of("main", "tavlin_bridge_report");
    ASSERT_EQ(ready.size(), 1u);
    // The detail is the page's host alone, without the scheme or the /v2/ path of TEAMS.
    EXPECT_EQ(ready[0].args, (json{{"kind", "ready"}, {"detail", "teams.microsoft.com"}}));
}

TEST_F(PageScripts, bridge_announces_ready_at_once_in_an_interactive_document) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    // Clears the ready report from loading so only the reinstalled script's report is counted.
    forget_calls("main");
    // Deleting the install guard lets the script run again; the indirect (0, eval) runs it in
    // global scope, as an injected script would be. The document is already past loading, so ready
    // must be sent straight away: the calls are read right after, with no wait.
    run("main", "delete window.__tavlinBridgeInstalled; (0, eval)(" + js_string(scripts::BridgeScript) + ");");
    auto ready = calls_of("main", "tavlin_bridge_report");
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].args["kind"], "ready");
}

// One call per input kind, each expected to return true because an invoke function is present.
TEST_F(PageScripts, bridge_report_cuts_and_converts_its_detail) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    forget_calls("main");
    // A 301-character detail, null, a missing detail, a number, and a numeric kind.
    EXPECT_EQ(read("main", "[window.__tavlinBridgeReport('long', 'x'.repeat(301)),"
                           " __tavlinBridgeReport('null', null), __tavlinBridgeReport('undefined'),"
                           " __tavlinBridgeReport('number', 42), __tavlinBridgeReport(5, 'kind is a number')]"),
              json::array({true, true, true, true, true}));
    auto sent = calls_of("main", "tavlin_bridge_report");
    ASSERT_EQ(sent.size(), 5u);
    // 301 characters are cut to 300.
    EXPECT_EQ(sent[0].args["detail"], std::string(300, 'x'));
    // Both null and undefined turn into an empty string rather than "null" or "undefined".
    EXPECT_EQ(sent[1].args["detail"], "");
    EXPECT_EQ(sent[2].args["detail"], "");
    // A numeric detail is turned into its string, while a numeric kind at 107 stays the number 5,
    // unconverted.
    EXPECT_EQ(sent[3].args["detail"], "42");
    EXPECT_EQ(sent[4].args["kind"], 5);
}

// Of four page errors, only the two whose text names webkit.messageHandlers or __TAVLIN_SHELL__
// should reach the bridge.
TEST_F(PageScripts, bridge_reports_only_errors_that_mention_the_bridge) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    forget_calls("main");
    // Two window error events and two unhandled rejections; the rejection reasons are a string and
    // an Error, so both forms of reason are covered.
    run("main", "window.dispatchEvent(new ErrorEvent('error', {message: 'Script error.'}));"
                "window.dispatchEvent(new ErrorEvent('error', {message: 'webkit.messageHandlers is gone'}));"
                "Promise.reject('__TAVLIN_SHELL__ went away'); Promise.reject(new Error('unrelated'));");
    // Rejections are reported asynchronously. The wait ensures both expected reports exist, and
    // the extra 100 ms gives any unexpected third report time to appear before the exact count.
    ASSERT_TRUE(wait_for("main", "window.__benchCalls.length >= 2"));
    advance("main", milliseconds(100));
    auto sent = calls_of("main", "tavlin_bridge_report");
    ASSERT_EQ(sent.size(), 2u);
    // The error-event message comes first and the rejection reason second, matching the order they
    // were raised.
    EXPECT_EQ(sent[0].args, (json{{"kind", "page-error"}, {"detail", "webkit.messageHandlers is gone"}}));
    EXPECT_EQ(sent[1].args, (json{{"kind", "page-error"}, {"detail", "__TAVLIN_SHELL__ went away"}}));
}

TEST_F(PageScripts, without_an_invoke_function_the_bridge_report_answers_false) {
    // Missing means the page has no invoke function at all.
    open_window("main", Profile::Teams, PageInvoke::Missing);
    show("main", TEAMS_PAGE, TEAMS);
    // With nothing to call, the report answers false instead of throwing.
    EXPECT_EQ(read("main", "window.__tavlinBridgeReport('k', 'd')"), false);
    // The badge script still installs its title reporter without an invoke function.
    EXPECT_EQ(read("main", "typeof window.__tavlinReportTitle"), "function");
    // Calls the title reporter with no invoke function present; nothing is asserted about what it
    // does.
    run("main", "window.__tavlinReportTitle();");
}

// --- Report commands through the real page API ----------------------------

TEST_F(PageScripts, reports_reach_the_log_with_the_calling_web_view_and_their_cuts) {
    // Real mode routes invoke through the shell's own command handling, so the results are read
    // from the shell log rather than from recorded calls.
    open_window("main", Profile::Teams, PageInvoke::Real);
    show("main", TEAMS_PAGE, TEAMS);
    // Four commands awaited in turn, so their log lines come in this order after the bridge's own
    // ready report from loading.
    run("main", R"JS(
      var core = window.__TAVLIN_SHELL__.core;
      await core.invoke('tavlin_drop_probe', {detail: 'drop host=h types=[Files] files=1'});
      await core.invoke('tavlin_banner_probe', {detail: 'hid 1'});
      await core.invoke('tavlin_bridge_report', {kind: 'cut', detail: 'a\uD800'});
      await core.invoke('tavlin_rail_probe_report', {kind: 'snap', detail: '\u00e9'.repeat(4001)});
    )JS");
    // 4000 é as UTF-8, two bytes each: the 4001-character rail-probe detail is cut to 4000
    // characters before logging.
    std::string e_acute_4000;
    for (int i = 0; i < 4000; ++i) e_acute_4000 += "\xC3\xA9";
    const std::vector<std::string> expected = {
        "bridge ready [main]: teams.microsoft.com",
        "drop-probe [main]: drop host=h types=[Files] files=1",
        "banner-probe [main]: hid 1",
        "bridge cut [main]: a\xEF\xBF\xBD",
        "rail-probe snap [main]: " + e_acute_4000,
    };
    // The rail probe's own reports come and go with the page's state, and
    // the theme script reports the page's colour mode.
    std::vector<std::string> logged;
    // Drops the lines whose number and timing depend on page state, keeping the rest in logged
    // order for an exact compare.
    for (const auto& line : log_messages())
        if (!line.starts_with("rail-probe probe ") && !line.starts_with("rail-probe state ") &&
            !line.starts_with("mode report: "))
            logged.push_back(line);
    EXPECT_EQ(logged, expected);
}

// Shows the bridge's 300-unit cut counts UTF-16 code units, not characters, and what happens when
// the cut lands inside a pair.
TEST_F(PageScripts, a_pair_split_by_the_bridge_cut_reaches_the_log_as_a_replacement_character) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    show("main", TEAMS_PAGE, TEAMS);
    // 299 x's plus an emoji of two code units is 301 units. The cut keeps 299 x's and the high
    // half of the pair, which the log shows as one replacement character.
    EXPECT_EQ(read("main", "window.__tavlinBridgeReport('split', 'x'.repeat(299) + '\\u{1F600}')"), true);
    const std::string expected = "bridge split [main]: " + std::string(299, 'x') + "\xEF\xBF\xBD";
    // Log lines arrive asynchronously through the shell, so the log is polled until the exact line
    // appears.
    EXPECT_TRUE(run_until([&] {
        for (const auto& line : log_messages())
            if (line == expected) return true;
        return false;
    }));
}

// --- BadgeScript ----------------------------------------------------------

TEST_F(PageScripts, a_title_change_reaches_the_badge_command_after_the_observer_starts) {
    // The title observer starts about two seconds after load; changes before that are not sent.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    // Changed early, at about 100 ms: no badge call may follow.
    run("main", "document.title = '(2) Chat';");
    advance("main", milliseconds(100));
    EXPECT_TRUE(calls_of("main", "tavlin_set_badge").empty());
    // After the further 2000 ms the observer is running.
    advance("main", milliseconds(2000));
    run("main", "document.title = '(3) Chat';");
    ASSERT_TRUE(wait_for("main", "window.__benchCalls.some(c => c.command === 'tavlin_set_badge')"));
    auto sent = calls_of("main", "tavlin_set_badge");
    // Exactly one call: neither the initial "Chat | Microsoft Teams" title nor the observer's
    // start sent anything, only the change to "(3) Chat".
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].args, (json{{"title", "(3) Chat"}}));
    // An empty title is still sent, as "", when reported directly.
    run("main", "document.title = ''; window.__tavlinReportTitle();");
    ASSERT_TRUE(wait_for("main", "window.__benchCalls.filter(c => c.command === 'tavlin_set_badge').length >= 2"));
    EXPECT_EQ(calls_of("main", "tavlin_set_badge").back().args, (json{{"title", ""}}));
}

TEST_F(PageScripts, a_title_change_in_the_page_reaches_the_launcher_badge) {
    const std::string app_uri =
        std::string("application://") + g_application_get_application_id(G_APPLICATION(application_.get()));
    BadgeWatcher badge(app_uri);
    open_window("main", Profile::Teams, PageInvoke::Real);
    show("main", TEAMS_PAGE, TEAMS);
    // Lets the title observer start before the title changes.
    advance("main", milliseconds(2000));
    run("main", "document.title = '(7) Chat | Microsoft Teams';");
    ASSERT_TRUE(run_until([&] { return !badge.updates.empty(); }));
    // "(7) ..." becomes count 7 with the badge visible.
    EXPECT_EQ(badge.updates.back(), (BadgeWatcher::Update{app_uri, 7, true}));
    run("main", "document.title = 'Chat | Microsoft Teams';");
    ASSERT_TRUE(run_until([&] { return badge.updates.size() >= 2; }));
    // A title without a leading count becomes count 0 with the badge hidden.
    EXPECT_EQ(badge.updates.back(), (BadgeWatcher::Update{app_uri, 0, false}));
}

TEST_F(PageScripts, a_page_without_a_title_element_at_two_seconds_gets_no_title_observer) {
    // The page has a body but no <title> when the observer would start at two seconds.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", "<body>no title yet</body>", TEAMS);
    // At this point the observer finds no title element and gives up, so a title added later is
    // never observed.
    advance("main", milliseconds(2000));
    run("main", "var t = document.createElement('title'); t.textContent = '(4) Chat'; document.head.appendChild(t);"
                "t.textContent = '(5) Chat';");
    advance("main", milliseconds(100));
    // Both the insert and the later text change go unreported.
    EXPECT_TRUE(calls_of("main", "tavlin_set_badge").empty());
    // The poll still finds the title.
    run("main", "window.__tavlinReportTitle && window.__tavlinReportTitle();");
    // A direct call to the reporter reads the current title, the second value "(5) Chat".
    EXPECT_EQ(calls_of("main", "tavlin_set_badge").back().args, (json{{"title", "(5) Chat"}}));
}

// --- DropProbeScript ------------------------------------------------------

TEST_F(PageScripts, drop_probe_reports_the_first_dragover_and_every_drop) {
    // Only the first dragover is reported, while each drop is, including one with no data at all.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    forget_calls("main");
    // fire() dispatches a bubbling drag event carrying one text/plain item. The final plain Event
    // on window has no dataTransfer, which yields types=[] and files=0.
    run("main", R"JS(
      function fire(kind) {
        var data = new DataTransfer();
        data.setData('text/plain', 'x');
        document.body.dispatchEvent(new DragEvent(kind, {dataTransfer: data, bubbles: true, cancelable: true}));
      }
      fire('dragover'); fire('dragover'); fire('drop'); fire('drop');
      window.dispatchEvent(new Event('drop'));
    )JS");
    // Four details in dispatch order: the second dragover is absent.
    std::vector<std::string> details;
    for (const auto& call : calls_of("main", "tavlin_drop_probe")) details.push_back(call.args["detail"]);
    EXPECT_EQ(details, (std::vector<std::string>{
                           "dragover host=teams.microsoft.com types=[text/plain] files=0",
                           "drop host=teams.microsoft.com types=[text/plain] files=0",
                           "drop host=teams.microsoft.com types=[text/plain] files=0",
                           "drop host=teams.microsoft.com types=[] files=0",
                       }));
}

// --- PerfScript and the Teams host gate -----------------------------------

struct GateCase {
    // Suffix of the generated test name.
    const char* name;
    // Page address shown to the scripts.
    const char* address;
    // Whether the perf style, rail section and refresh function must appear.
    bool teams;
};

class TeamsHostGate : public PageBench, public ::testing::WithParamInterface<GateCase> {};

// Both scripts set their install flags on every host, but the page changes appear only on Teams
// hosts.
TEST_P(TeamsHostGate, perf_and_rail_act_only_on_teams_hosts) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, GetParam().address);
    // 300 ms is enough for the rail to insert its section on a Teams host, so its absence
    // elsewhere is meaningful.
    advance("main", milliseconds(300));
    EXPECT_EQ(read("main", "[!!window.__tavlinPerfInstalled, !!window.__tavlinRailInstalled]"), json::array({true, true}));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-perf-style')"), GetParam().teams);
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-actions')"), GetParam().teams);
    EXPECT_EQ(read("main", "typeof window.__tavlinRefreshSlackShortcuts === 'function'"), GetParam().teams);
}

// Exact hosts and deeper subdomains of teams.microsoft.com and teams.cloud.microsoft pass.
// evilteams.microsoft.com fails, so the match is on whole dot-separated labels, not a bare string
// suffix. Other cloud.microsoft and sign-in hosts fail. The lambda names each case by its name
// field, e.g. .../glued_name.
INSTANTIATE_TEST_SUITE_P(Table, TeamsHostGate,
                         ::testing::Values(GateCase{"teams", "https://teams.microsoft.com/v2/", true},
                                           GateCase{"cloud", "https://teams.cloud.microsoft/", true},
                                           GateCase{"subdomain", "https://x.teams.microsoft.com/", true},
                                           GateCase{"cloud_subdomain", "https://a.b.teams.cloud.microsoft/", true},
                                           GateCase{"glued_name", "https://evilteams.microsoft.com/", false},
                                           GateCase{"copilot", "https://m365.cloud.microsoft/", false},
                                           GateCase{"sign_in", "https://login.microsoftonline.com/", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The perf style is put back if removed early, but after about three seconds a removal sticks.
TEST_F(PageScripts, perf_style_is_restored_until_three_seconds) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    // Present straight after load with this exact CSS: no backdrop filters, no shadows on the
    // header, app bar and list areas, and instant scrolling in lists, panes, trees and listboxes.
    EXPECT_EQ(read("main", "document.getElementById('tavlin-perf-style').textContent"),
              "*,*::before,*::after{backdrop-filter:none!important;-webkit-backdrop-filter:none!important;}"
              "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"],[data-tid=\"app-bar\"],"
              "[data-tid=\"app-layout-area--app-bar\"],[data-tid*=\"app-layout-area\"],[data-tid*=\"chat-list\"],"
              "[data-tid*=\"left-rail\"]{box-shadow:none!important;}"
              "[data-tid*=\"list\"],[data-tid*=\"pane\"],[role=\"tree\"],[role=\"listbox\"]"
              "{scroll-behavior:auto!important;}");
    const std::string remove = "document.getElementById('tavlin-perf-style').remove();";
    const std::string present = "!!document.getElementById('tavlin-perf-style')";
    // Timeline: removed at about 2000 ms, checked at about 3000 ms and found restored.
    advance("main", milliseconds(2000));
    run("main", remove);
    advance("main", milliseconds(1000));
    EXPECT_EQ(read("main", present), true);
    // Removed again at about 3000 ms; 5000 ms later it is still gone, so the restoring has
    // stopped.
    run("main", remove);
    advance("main", milliseconds(5000));
    EXPECT_EQ(read("main", present), false);
}

// --- RailScript -----------------------------------------------------------

TEST_F(PageScripts, rail_lands_in_the_app_bar_and_reports_its_edge) {
    // The fixture bar is 68 px wide at left 0, top 48 px, with one Chat button.
    teams_with_rail(PageInvoke::Recording);
    EXPECT_EQ(read("main", "document.getElementById('tavlin-rail-actions').parentElement.getAttribute('data-tid')"),
              "app-bar");
    EXPECT_EQ(read("main", "document.getElementById('tavlin-rail-actions').getAttribute('aria-label')"),
              "Tavlin shortcuts");
    // Default three buttons, none yet for channels.
    EXPECT_EQ(read("main", RAIL_BUTTONS), json::array({MUSE_BUTTON, DMS_BUTTON, SLACK_BUTTON}));
    // The Muse glyph is a data-URL image that decodes asynchronously; naturalWidth is 0 until it
    // does.
    ASSERT_TRUE(wait_for("main", "document.querySelector('.tavlin-rail-muse-glyph img').naturalWidth > 0"));
    // The Muse glyph holds only a hidden, non-draggable PNG from a data URL (indexOf 0 means the
    // src starts with the prefix), 128x128 natural and drawn 24 px wide. The DMs and Slack glyphs
    // are the text '@' and '#', and the rail's style element is present.
    EXPECT_EQ(read("main", R"JS((function () {
      var glyphs = document.querySelectorAll('#tavlin-rail-actions .tavlin-rail-glyph');
      var img = glyphs[0].firstChild;
      return [glyphs[0].textContent, glyphs[0].getAttribute('aria-hidden'), img.tagName,
              img.getAttribute('aria-hidden'), img.getAttribute('draggable'),
              img.getAttribute('src').indexOf('data:image/png;base64,'), img.naturalWidth, img.naturalHeight,
              img.getBoundingClientRect().width, glyphs[1].textContent, glyphs[2].textContent,
              !!document.getElementById('tavlin-rail-style')];
    })())JS"),
              json::array({"", "true", "IMG", "true", "false", 0, 128, 128, 24, "@", "#", true}));
    // Gives later interval ticks the chance to send the inset again; they must not, since the edge
    // has not moved.
    advance("main", milliseconds(3000));
    auto insets = calls_of("main", "tavlin_set_pane_inset");
    ASSERT_EQ(insets.size(), 1u);
    // The inset is the bar's right edge: left 0 plus width 68 gives 68.
    EXPECT_EQ(insets[0].args, (json{{"px", 68}}));
    // The shortcut list is requested once, when the section lands.
    EXPECT_EQ(calls_of("main", "tavlin_get_slack_shortcuts").size(), 1u);
}

// A section placed where it cannot be seen is moved to the next matching container.
TEST_F(PageScripts, a_section_that_does_not_land_moves_to_the_next_candidate) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    // The first candidate pushes the section below the window; the second
    // holds it in view.
    show("main", R"(<!doctype html><html><body style="margin:0">
<div data-tid="app-bar" style="position:absolute;left:0;top:0;width:60px;height:400px;display:flex;flex-direction:column">
<div style="height:2000px;flex:0 0 auto"></div></div>
<div data-tid="app-layout-area--app-bar" style="position:absolute;left:0;top:0;width:72px;height:500px;display:flex;flex-direction:column"></div>
</body></html>)",
         TEAMS);
    // Which candidate currently holds the section, read by its data-tid.
    const std::string parent = "document.getElementById('tavlin-rail-actions').parentElement.getAttribute('data-tid')";
    advance("main", milliseconds(300));
    // By 300 ms it sits in the first candidate, whose 2000 px spacer pushes it past the 400 px
    // bar.
    EXPECT_EQ(read("main", parent), "app-bar");
    advance("main", milliseconds(3000));
    // About three seconds later it has moved to the 72 px second candidate.
    EXPECT_EQ(read("main", parent), "app-layout-area--app-bar");
    advance("main", milliseconds(3000));
    // Once it has landed there it stays; the extra three seconds show no move back.
    EXPECT_EQ(read("main", parent), "app-layout-area--app-bar");
    auto insets = calls_of("main", "tavlin_set_pane_inset");
    ASSERT_EQ(insets.size(), 1u);
    // Only one inset, from the second candidate's 72 px width; none was sent for the first
    // candidate where the section never landed.
    EXPECT_EQ(insets[0].args, (json{{"px", 72}}));
}

// A div with the right data-tid and size, but without the fixture's absolute position and flex
// column, gets no section.
TEST_F(PageScripts, rail_inserts_nothing_without_a_rail_shaped_element) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", R"(<body style="margin:0"><div data-tid="app-bar" style="width:68px;height:300px"></div></body>)",
         TEAMS);
    // 4000 ms spans several interval ticks, so the absence is not just a slow first try.
    advance("main", milliseconds(4000));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-actions')"), false);
    EXPECT_TRUE(calls_of("main", "tavlin_set_pane_inset").empty());
}

TEST_F(PageScripts, a_refresh_takes_a_json_array_and_keeps_the_list_otherwise) {
    // Two shortcuts, the second with a name too long for the 54 px label.
    const std::string two =
        R"([{"id":"T01-C02","name":"general","url":"https://app.slack.com/client/T01/C02"},)"
        R"({"id":"T01-C03","name":"a very long channel name that does not fit","url":"https://app.slack.com/client/T01/C03"}])";
    // The canned list is answered to the rail's first tavlin_get_slack_shortcuts call.
    teams_with_rail(PageInvoke::Recording, {{"tavlin_get_slack_shortcuts", {{"value", two}}}});
    const std::string captions =
        "Array.from(document.querySelectorAll('#tavlin-rail-actions .tavlin-rail-label')).map(e => e.textContent)";
    // Channel buttons replace the Slack button, and Add follows them, giving five captions.
    EXPECT_EQ(read("main", captions),
              json::array({"Muse", "DMs", "general", "a very long channel name that does not fit", "Add"}));
    // The long label overflows and is clipped with an ellipsis within at most 54 px.
    EXPECT_EQ(read("main", "(function () { var l = document.querySelectorAll('.tavlin-rail-label')[3];"
                           " return [l.scrollWidth > l.clientWidth, l.clientWidth <= 54,"
                           " getComputedStyle(l).textOverflow]; })()"),
              json::array({true, true, "ellipsis"}));

    // Text that is not JSON and JSON that is not an array are both ignored, leaving all five
    // buttons.
    for (const char* answer : {"not json", R"({"id":1})"}) {
        // Replaces the canned answer inside the page, then asks the rail to fetch again.
        run("main", "window.__benchAnswers.tavlin_get_slack_shortcuts = {value: " + js_string(answer) +
                        "}; window.__tavlinRefreshSlackShortcuts();");
        // The invoke answers through a promise, so 50 ms lets the refresh finish before the count.
        advance("main", milliseconds(50));
        EXPECT_EQ(read("main", captions).size(), 5u) << answer;
    }
    // An empty string is taken as an empty list, which brings back the Slack button in place of
    // the channels and Add.
    run("main", "window.__benchAnswers.tavlin_get_slack_shortcuts = {value: ''};"
                " window.__tavlinRefreshSlackShortcuts();");
    ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length === 3"));
    EXPECT_EQ(read("main", RAIL_BUTTONS), json::array({MUSE_BUTTON, DMS_BUTTON, SLACK_BUTTON}));
}

TEST_F(PageScripts, a_second_copy_of_the_rail_script_does_nothing) {
    // A second copy of the script is caught by its install guard, left set here.
    teams_with_rail(PageInvoke::Recording);
    forget_calls("main");
    // Same indirect eval as the bridge test, without deleting the guard.
    run("main", "(0, eval)(" + js_string(scripts::RailScript) + ");");
    advance("main", milliseconds(100));
    // Only the rail probe, which follows the window's focus, may speak.
    for (const auto& call : calls("main")) EXPECT_EQ(call.command, "tavlin_rail_probe_report");
    // Still one section, not a duplicate.
    EXPECT_EQ(read("main", "document.querySelectorAll('#tavlin-rail-actions').length"), 1);
}

TEST_F(PageScripts, the_remove_menu_closes_on_escape_a_click_outside_and_lost_focus) {
    // One shortcut makes button [2] the "general" channel, which has a remove menu.
    const std::string one = R"([{"id":"T01-C02","name":"general","url":"https://app.slack.com/client/T01/C02"}])";
    teams_with_rail(PageInvoke::Recording, {{"tavlin_get_slack_shortcuts", {{"value", one}}}});
    // A right-click at (1, 2) on the channel button.
    const std::string open_menu =
        "document.querySelectorAll('#tavlin-rail-actions > button')[2].dispatchEvent("
        "new MouseEvent('contextmenu', {bubbles: true, cancelable: true, clientX: 1, clientY: 2}));";
    const std::string is_open = "!!document.getElementById('tavlin-rail-menu')";
    run("main", open_menu);
    // Both coordinates are raised to 4px, so the menu is kept at least 4 px from the top-left
    // corner.
    EXPECT_EQ(read("main", "[document.getElementById('tavlin-rail-menu').style.left,"
                           " document.getElementById('tavlin-rail-menu').style.top]"),
              json::array({"4px", "4px"}));
    // Escape anywhere in the document closes it.
    run("main", "document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}));");
    EXPECT_EQ(read("main", is_open), false);
    run("main", open_menu);
    // A pointerdown inside the menu, on its item, leaves it open.
    run("main", "document.querySelector('#tavlin-rail-menu [role=menuitem]').dispatchEvent("
                "new PointerEvent('pointerdown', {bubbles: true}));");
    EXPECT_EQ(read("main", is_open), true);
    // A pointerdown elsewhere closes it.
    run("main", "document.body.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true}));");
    EXPECT_EQ(read("main", is_open), false);
    run("main", open_menu);
    // Losing window focus closes it too.
    run("main", "window.dispatchEvent(new Event('blur'));");
    EXPECT_EQ(read("main", is_open), false);
    // None of the three ways of closing removes the shortcut.
    EXPECT_TRUE(calls_of("main", "tavlin_remove_slack_shortcut").empty());
}

TEST_F(PageScripts, the_rail_diagnosis_shows_where_the_section_landed) {
    // The pane diagnosis answer "inset=68" appears as the panes line of the toast.
    teams_with_rail(PageInvoke::Recording, {{"tavlin_pane_diagnose", {{"value", "inset=68"}}}});
    run("main", "window.__tavlinRailDiagnose();");
    ASSERT_TRUE(wait_for("main", "document.getElementById('tavlin-rail-toast')"));
    const std::string text = read("main", "document.getElementById('tavlin-rail-toast').textContent");
    std::vector<std::string> lines;
    std::stringstream stream(text);
    // The toast text uses newlines, so it is split into lines to check each one.
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    // Nine lines when the pane diagnosis answers, eight when it does not, as the later tests show.
    ASSERT_EQ(lines.size(), 9u) << text;
    EXPECT_EQ(lines[0], "Tavlin rail diagnosis");
    EXPECT_EQ(lines[1], "page: teams.microsoft.com");
    EXPECT_EQ(lines[2], "rail anchors found: 1 (landed via: [data-tid=\"app-bar\"])");
    // The section is as wide as the 68 px bar; its height depends on the page, so only the start
    // and end are fixed.
    EXPECT_TRUE(lines[3].starts_with("section rect: 68x")) << lines[3];
    EXPECT_TRUE(lines[3].ends_with(" \u2014 VISIBLE")) << lines[3];
    EXPECT_EQ(lines[4], "children: 3, landed: YES");
    EXPECT_EQ(lines[5], "parent: div [app-bar]");
    // No shortcuts were answered here, so zero are loaded.
    EXPECT_EQ(lines[6], "slack shortcuts loaded: 0");
    EXPECT_EQ(lines[7], "panes: inset=68");
    EXPECT_EQ(lines[8], "(click to dismiss)");
    // Still there at 15 s and gone by 20 s, so the diagnosis toast lasts longer than the 15 s DMs
    // error toast.
    advance("main", milliseconds(15000));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-toast')"), true);
    advance("main", milliseconds(5000));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-toast')"), false);
}

// The diagnosis toast's lines, once it shows.
std::vector<std::string> toast_lines(const json& text) {
    std::vector<std::string> lines;
    // A missing toast reads as null; the is_string check gives an empty list instead of letting
    // get<std::string>() throw.
    std::stringstream stream(text.is_string() ? text.get<std::string>() : std::string());
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

TEST_F(PageScripts, the_rail_diagnosis_shows_without_the_panes_line_when_invoke_throws_at_once) {
    // Same set-up, but the pane command now throws synchronously instead of rejecting.
    teams_with_rail(PageInvoke::Recording, {{"tavlin_pane_diagnose", {{"value", "inset=68"}}}});
    // An invoke function that throws instead of answering with a promise.
    run("main", "window.__TAVLIN_SHELL__.core.invoke = function (command) {"
                " if (command === 'tavlin_pane_diagnose') throw new Error('no bridge'); return Promise.resolve(null); };");
    // The diagnosis must catch the synchronous throw and still show its toast.
    run("main", "window.__tavlinRailDiagnose();");
    ASSERT_TRUE(wait_for("main", "document.getElementById('tavlin-rail-toast')"));
    const auto lines = toast_lines(read("main", "document.getElementById('tavlin-rail-toast').textContent"));
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "Tavlin rail diagnosis");
    EXPECT_EQ(lines[6], "slack shortcuts loaded: 0");
    EXPECT_EQ(lines[7], "(click to dismiss)");
    // It lives as long as any diagnosis toast.
    advance("main", milliseconds(19900));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-toast')"), true);
    advance("main", milliseconds(200));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-toast')"), false);
}

// The parent is named by data-tid whenever that attribute exists, even empty, and by data-testid
// only when data-tid is absent.
TEST_F(PageScripts, the_rail_diagnosis_names_the_parent_by_data_tid_else_by_data_testid) {
    struct Case {
        const char* attributes;
        const char* line;
    };
    const std::vector<Case> cases = {
        {R"(data-tid="app-bar")", "parent: div [app-bar]"},
        {R"(data-testid="app-bar")", "parent: div [app-bar]"},
        {R"(data-tid="app-bar" data-testid="left-rail")", "parent: div [app-bar]"},
        // An empty data-tid is there: the test id is not used.
        {R"(data-tid="" data-testid="app-bar")", "parent: div []"},
    };
    // Without an invoke function the rail still lands and the diagnosis still shows, with no panes
    // line.
    open_window("main", Profile::Teams, PageInvoke::Missing);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        // Each case loads a fresh page in the same window with a rail-shaped div carrying that
        // case's attributes. The section also lands when only data-testid="app-bar" marks the div.
        show("main",
             std::string(R"(<!doctype html><html><body style="margin:0"><div )") + c.attributes +
                 R"( style="position:absolute;left:0;top:48px;width:68px;height:600px;display:flex;)"
                 R"(flex-direction:column"></div></body></html>)",
             TEAMS);
        // Same 1600 ms the fixture helper uses for a section to land.
        advance("main", milliseconds(1600));
        ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length >= 3"));
        run("main", "window.__tavlinRailDiagnose();");
        ASSERT_TRUE(wait_for("main", "document.getElementById('tavlin-rail-toast')"));
        const auto lines =
            toast_lines(read("main", "document.getElementById('tavlin-rail-toast').textContent"));
        ASSERT_EQ(lines.size(), 8u);
        EXPECT_EQ(lines[5], c.line);
    }
}

struct InsetCase {
    const char* name;
    // CSS width in px, as a string so fractional values are written exactly.
    const char* width;
    // Expected px of the first inset.
    int reported;
};

class RailInset : public PageBench, public ::testing::WithParamInterface<InsetCase> {};

// The inset is the bar's right edge rounded to whole pixels, with .5 going up; it is sent again
// only when the edge moves by a pixel or more.
TEST_P(RailInset, rounds_the_rail_edge_halves_up) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main",
         std::string(R"(<body style="margin:0"><div data-tid="app-bar" style="position:absolute;left:0;top:0;width:)") +
             GetParam().width + R"(px;height:600px;display:flex;flex-direction:column"></div></body>)",
         TEAMS);
    // Enough for the section to land and send its first inset.
    advance("main", milliseconds(1600));
    auto insets = calls_of("main", "tavlin_set_pane_inset");
    ASSERT_EQ(insets.size(), 1u);
    EXPECT_EQ(insets[0].args, (json{{"px", GetParam().reported}}));
    // An edge that moves by less than a pixel is not sent again; a larger
    // move is, whatever its size.
    run("main", "document.querySelector('[data-tid=app-bar]').style.width = '" +
                    std::to_string(GetParam().reported) + ".3px';");
    advance("main", milliseconds(1600));
    EXPECT_EQ(calls_of("main", "tavlin_set_pane_inset").size(), 1u);
    // A move to 130 px is far more than a pixel, so a new inset of 130 is sent.
    run("main", "document.querySelector('[data-tid=app-bar]').style.width = '130px';");
    advance("main", milliseconds(1600));
    EXPECT_EQ(calls_of("main", "tavlin_set_pane_inset").back().args, (json{{"px", 130}}));
}

// 72.4 rounds to 72 and 72.5 to 73.
INSTANTIATE_TEST_SUITE_P(Table, RailInset,
                         ::testing::Values(InsetCase{"below_half", "72.4", 72}, InsetCase{"half", "72.5", 73}),
                         [](const auto& info) { return std::string(info.param.name); });

// A click on a rail button and a click on a Teams button each send their own command.
TEST_F(PageScripts, a_click_on_a_teams_rail_icon_switches_back_to_teams) {
    teams_with_rail(PageInvoke::Recording);
    forget_calls("main");
    // The first section button is Muse.
    run("main", "document.querySelector('#tavlin-rail-actions button').click();");
    // The fixture's own Chat button, outside the section.
    run("main", "document.getElementById('chat').click();");
    advance("main", milliseconds(50));
    std::vector<std::string> commands;
    // Probe reports depend on focus and are left out so the order can be compared exactly.
    for (const auto& call : calls("main"))
        if (call.command != "tavlin_rail_probe_report") commands.push_back(call.command);
    ASSERT_EQ(commands, (std::vector<std::string>{"tavlin_open_muse", "tavlin_show_view"}));
    // Any click on a Teams rail icon asks the shell to show the teams view.
    EXPECT_EQ(calls_of("main", "tavlin_show_view")[0].args, (json{{"view", "teams"}}));
}

TEST_F(PageScripts, a_refused_dms_request_shows_a_toast_and_reports_to_the_bridge) {
    // The canned answer rejects the DMs command with "refused".
    teams_with_rail(PageInvoke::Recording, {{"tavlin_open_slack_dms", {{"reject", "refused"}}}});
    forget_calls("main");
    // Button [1] is DMs.
    run("main", "document.querySelectorAll('#tavlin-rail-actions button')[1].click();");
    ASSERT_TRUE(wait_for("main", "document.getElementById('tavlin-rail-toast')"));
    // The rejection reads "Error: refused" inside the toast text, followed by the dismiss hint on
    // its own line.
    EXPECT_EQ(read("main", "document.getElementById('tavlin-rail-toast').textContent"),
              "Tavlin: the DMs button could not reach the app (Error: refused)\n(click to dismiss)");
    EXPECT_EQ(read("main", "document.getElementById('tavlin-rail-toast').title"), "Click to dismiss");
    // The full inline style fixes the toast at left 76px, just right of the 68 px bar, on top of
    // every layer, keeping newlines via pre-line.
    EXPECT_EQ(read("main", "document.getElementById('tavlin-rail-toast').getAttribute('style')"),
              "position:fixed;left:76px;bottom:26px;z-index:2147483647;padding:10px 14px;border-radius:8px;"
              "max-width:430px;cursor:pointer;background:rgba(30,30,30,0.96);color:#FFFFFF;white-space:pre-line;"
              "text-align:left;box-shadow:0 8px 24px rgba(0,0,0,0.4);font:12px/1.5 ui-monospace,Menlo,monospace;");
    auto reports = calls_of("main", "tavlin_bridge_report");
    ASSERT_EQ(reports.size(), 1u);
    // The same failure goes to the bridge as "command: reason".
    EXPECT_EQ(reports[0].args,
              (json{{"kind", "invoke-failure"}, {"detail", "tavlin_open_slack_dms: Error: refused"}}));
    // The error toast is gone by 15 s.
    advance("main", milliseconds(15000));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-toast')"), false);
}

TEST_F(PageScripts, a_dms_request_the_shell_refuses_leaves_a_bridge_line_in_the_log) {
    // A shell that does not know the command answers "not found".
    command_hook_ = [](window_shell::CommandCall& call) {
        return call.name() != "tavlin_open_slack_dms" && handle_command(call);
    };
    // Real mode so the refusal comes from the shell itself.
    teams_with_rail(PageInvoke::Real);
    run("main", "document.querySelectorAll('#tavlin-rail-actions button')[1].click();");
    ASSERT_TRUE(wait_for("main", "document.getElementById('tavlin-rail-toast')"));
    const std::string toast = read("main", "document.getElementById('tavlin-rail-toast').textContent");
    const std::string prefix = "Tavlin: the DMs button could not reach the app (";
    ASSERT_TRUE(toast.starts_with(prefix)) << toast;
    // Cuts out the text between "(" and ")\n(click" in the toast: the refusal exactly as the page
    // received it.
    const std::string refusal = toast.substr(prefix.size(), toast.find(")\n(click") - prefix.size());
    // The bridge must log the same refusal, tagged with [main] and the command name.
    ASSERT_TRUE(run_until([&] {
        for (const auto& line : log_messages())
            if (line == "bridge invoke-failure [main]: tavlin_open_slack_dms: " + refusal) return true;
        return false;
    })) << refusal;
}

// --- SlackScript ----------------------------------------------------------

TEST_F(PageScripts, slack_pin_sends_the_clean_name_and_the_full_address) {
    // The canned true answer means the pin succeeds.
    open_window("slack-full", Profile::SlackFull, PageInvoke::Recording,
                {{"tavlin_pin_slack_channel", {{"value", true}}}});
    show("slack-full", SLACK_PAGE, SLACK_THREAD);
    run("slack-full", "window.__tavlinPinCurrentChannel();");
    ASSERT_TRUE(wait_for("slack-full", "document.getElementById('tavlin-slack-toast')"));
    auto pins = calls_of("slack-full", "tavlin_pin_slack_channel");
    ASSERT_EQ(pins.size(), 1u);
    // The name is cleaned to "general", but the url is the whole thread address with its query.
    EXPECT_EQ(pins[0].args, (json{{"name", "general"}, {"url", SLACK_THREAD}}));
    EXPECT_EQ(read("slack-full", "document.getElementById('tavlin-slack-toast').textContent"),
              "Tavlin: pinned #general to the Teams rail");
    // Centred at the bottom with pointer-events:none, so unlike the rail toast it cannot be
    // clicked away.
    EXPECT_EQ(read("slack-full", "document.getElementById('tavlin-slack-toast').getAttribute('style')"),
              "position:fixed;left:50%;bottom:26px;transform:translateX(-50%);z-index:2147483647;"
              "padding:9px 16px;border-radius:8px;background:rgba(30,30,30,0.94);color:#FFFFFF;"
              "box-shadow:0 8px 24px rgba(0,0,0,0.4);font:13px -apple-system,\"Segoe UI\",Arial,sans-serif;"
              "pointer-events:none;");
    advance("slack-full", milliseconds(2000));
    // A second toast shown while the first is up replaces it, so only one element remains.
    run("slack-full", "window.__tavlinSlackToast('second');");
    EXPECT_EQ(read("slack-full", "Array.from(document.querySelectorAll('#tavlin-slack-toast')).map(e => e.textContent)"),
              json::array({"second"}));
    // Still there 2000 ms after the second toast, gone by 4000 ms.
    advance("slack-full", milliseconds(2000));
    EXPECT_EQ(read("slack-full", "!!document.getElementById('tavlin-slack-toast')"), true);
    advance("slack-full", milliseconds(2000));
    EXPECT_EQ(read("slack-full", "!!document.getElementById('tavlin-slack-toast')"), false);
}

struct SlackPinCase {
    const char* name;
    const char* body;
    const char* address;
    PageInvoke invoke;
    // Name expected in the one pin call.
    const char* sent_name;  // nullptr: nothing is sent
    // Expected toast text.
    const char* toast;
};

class SlackPin : public PageBench, public ::testing::WithParamInterface<SlackPinCase> {};

TEST_P(SlackPin, names_the_channel_or_says_why_not) {
    // Each case answers the pin with false, so every case that reaches the shell ends in "could
    // not pin".
    const auto& c = GetParam();
    open_window("slack-full", Profile::SlackFull, c.invoke, {{"tavlin_pin_slack_channel", {{"value", false}}}});
    show("slack-full", c.body, c.address);
    run("slack-full", "window.__tavlinPinCurrentChannel();");
    ASSERT_TRUE(wait_for("slack-full", "document.getElementById('tavlin-slack-toast')"));
    EXPECT_EQ(read("slack-full", "document.getElementById('tavlin-slack-toast').textContent"), c.toast);
    // Without Recording there are no recorded calls to check; only the toast counts.
    if (c.invoke != PageInvoke::Recording) return;
    auto pins = calls_of("slack-full", "tavlin_pin_slack_channel");
    // Cases with no sent_name must make no call at all.
    ASSERT_EQ(pins.size(), c.sent_name ? 1u : 0u);
    if (c.sent_name) {
        EXPECT_EQ(pins[0].args["name"], c.sent_name);
    }
}

// Name sources, in the order these cases show: a "name - workspace - Slack" title gives its first
// part; a "Threads - Slack" title is skipped for the generic "Channel"; a D-prefixed address with
// an empty title gives "Direct message"; a selected sidebar item loses its '#'; long names are cut
// to 60 characters. An address with no channel part or a missing invoke function sends nothing and
// says why.
INSTANTIATE_TEST_SUITE_P(
    Table, SlackPin,
    ::testing::Values(
        SlackPinCase{"title_with_workspace", "<title>random - Acme - Slack</title>",
                     "https://app.slack.com/client/T01/C09", PageInvoke::Recording, "random",
                     "Tavlin: could not pin this channel"},
        SlackPinCase{"threads_title_falls_through", "<title>Threads - Slack</title>",
                     "https://app.slack.com/client/T01/C09", PageInvoke::Recording, "Channel",
                     "Tavlin: could not pin this channel"},
        SlackPinCase{"direct_message", "<title></title>", "https://app.slack.com/client/T01/D123",
                     PageInvoke::Recording, "Direct message", "Tavlin: could not pin this channel"},
        SlackPinCase{"selected_sidebar_item",
                     "<div aria-selected=true data-qa=channel_sidebar_item>#design</div>",
                     "https://app.slack.com/client/T01/C09", PageInvoke::Recording, "design",
                     "Tavlin: could not pin this channel"},
        SlackPinCase{"name_cut_to_60", "<div data-qa=channel_name>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</div>",
                     "https://app.slack.com/client/T01/C09", PageInvoke::Recording,
                     "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", "Tavlin: could not pin this channel"},
        SlackPinCase{"no_channel_in_address", "", "https://app.slack.com/client/T01", PageInvoke::Recording,
                     nullptr, "Tavlin: open a Slack channel first, then pin it"},
        SlackPinCase{"no_invoke_function", "", "https://app.slack.com/client/T01/C09", PageInvoke::Missing,
                     nullptr, "Tavlin: pinning is unavailable in this window"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageScripts, slack_script_acts_only_on_slack_hosts) {
    open_window("slack-full", Profile::SlackFull, PageInvoke::Recording);
    // A Slack-profile window on a non-Slack host.
    show("slack-full", SLACK_PAGE, "https://login.microsoftonline.com/");
    // The install flag is set, but the pin function is never defined.
    EXPECT_EQ(read("slack-full", "[!!window.__tavlinSlackInstalled, typeof window.__tavlinPinCurrentChannel]"),
              json::array({true, "undefined"}));
}

TEST_F(PageScripts, slack_dms_without_a_tab_go_to_the_team_dms_route) {
    open_window("slack-full", Profile::SlackFull, PageInvoke::Recording);
    // A dms link in the sidebar plus a DMs button outside any tab rail: no tab is taken, so the
    // route is used.
    show("slack-full", R"(<div class="p-channel_sidebar"><a href="/client/T01/dms">Direct messages</a></div>
<button aria-label="DMs">x</button>)",
         "https://app.slack.com/client/T01/C02");
    EXPECT_EQ(read("slack-full", "window.__tavlinSlackOpenDms()"), "route");
}

TEST_F(PageScripts, slack_dms_click_the_best_tab) {
    open_window("slack-full", Profile::SlackFull, PageInvoke::Recording);
    // Three candidates: a tab-rail button, a plain dms link, and a dms link that also has
    // aria-label DMs.
    show("slack-full", R"(<div class="p-tab_rail"><button id=a aria-label="DMs">x</button></div>
<a id=b href="/client/T01/dms">y</a><a id=c href="/client/T01/dms?z=1" aria-label="DMs">z</a>)",
         "https://app.slack.com/client/T01/C02");
    // Each click is recorded by id and its default stopped, so the links do not navigate away.
    run("slack-full", "window.__clicked = []; document.querySelectorAll('a, button').forEach(function (e) {"
                      " e.addEventListener('click', function (ev) { ev.preventDefault(); __clicked.push(e.id); }); });");
    EXPECT_EQ(read("slack-full", "window.__tavlinSlackOpenDms()"), "tab");
    // Only c is clicked: the link that both points at dms and is labelled DMs wins over the other
    // two.
    EXPECT_EQ(read("slack-full", "window.__clicked"), json::array({"c"}));
}

// --- End to end: pin through the menu, the rail shows it, remove it ----------

TEST_F(PageScripts, a_channel_pinned_from_the_menu_appears_on_the_rail_and_can_be_removed) {
    // Real mode throughout, so the pin, the rail refresh and the removal all go through the shell
    // and its data file.
    teams_with_rail(PageInvoke::Real);
    EXPECT_EQ(read("main", RAIL_BUTTONS), json::array({MUSE_BUTTON, DMS_BUTTON, SLACK_BUTTON}));
    // The Slack page sits in a pane of main.
    open_pane("main", "pane-slack", Profile::Slack, PageInvoke::Real);
    show("pane-slack", SLACK_PAGE, SLACK_THREAD);

    // The menu entry pins the channel shown in the Slack pane.
    handle_menu(shell(), {"slack-pin-current"});
    ASSERT_TRUE(wait_for("pane-slack", "document.getElementById('tavlin-slack-toast')"));
    EXPECT_EQ(read("pane-slack", "document.getElementById('tavlin-slack-toast').textContent"),
              "Tavlin: pinned #general to the Teams rail");
    const auto file = data_dir() / "slack-shortcuts.json";
    // The file holds id T01-C02 from the team and channel parts of the address, and the url cut to
    // the channel address, written with two-space indents.
    EXPECT_EQ(read_file(file), "[\n  {\n    \"id\": \"T01-C02\",\n    \"name\": \"general\",\n"
                               "    \"url\": \"https://app.slack.com/client/T01/C02\"\n  }\n]");

    // The rail in main shows the new channel with no refresh call here, growing from 3 buttons to
    // 4.
    ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length === 4"));
    const json general = rail_button(
        "general", "#general \u2014 open in the Tavlin Slack window (right-click to remove)", "tavlin-rail-slack-glyph");
    EXPECT_EQ(read("main", RAIL_BUTTONS), json::array({MUSE_BUTTON, DMS_BUTTON, general, ADD_BUTTON}));

    // Right-click at (2, 300) on the channel button.
    run("main", "document.querySelectorAll('#tavlin-rail-actions > button')[2].dispatchEvent("
                "new MouseEvent('contextmenu', {bubbles: true, cancelable: true, clientX: 2, clientY: 300}));");
    // The x of 2 is raised to 4px while the y of 300 stays; the single item names the channel it
    // removes.
    EXPECT_EQ(read("main", "[document.getElementById('tavlin-rail-menu').getAttribute('role'),"
                           " document.getElementById('tavlin-rail-menu').style.left,"
                           " document.getElementById('tavlin-rail-menu').style.top,"
                           " document.querySelector('#tavlin-rail-menu [role=menuitem]').textContent]"),
              json::array({"menu", "4px", "300px", "Remove #general"}));
    EXPECT_EQ(read("main", "[document.getElementById('tavlin-rail-menu').getAttribute('style'),"
                           " document.querySelector('#tavlin-rail-menu [role=menuitem]').getAttribute('style')]"),
              json::array({"position:fixed;z-index:2147483647;min-width:190px;padding:4px;border-radius:8px;"
                           "background:#2B2B2B;color:#FFFFFF;box-shadow:0 8px 24px rgba(0,0,0,0.45);"
                           "font:13px -apple-system,\"Segoe UI\",Arial,sans-serif;left:4px;top:300px;",
                           "padding:7px 12px;border-radius:5px;cursor:pointer;white-space:nowrap;"}));
    // Choosing Remove takes the channel off the rail, closes the menu and leaves an empty list in
    // the file.
    run("main", "document.querySelector('#tavlin-rail-menu [role=menuitem]').click();");
    ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length === 3"));
    EXPECT_EQ(read("main", RAIL_BUTTONS), json::array({MUSE_BUTTON, DMS_BUTTON, SLACK_BUTTON}));
    EXPECT_EQ(read("main", "!!document.getElementById('tavlin-rail-menu')"), false);
    EXPECT_EQ(read_file(file), "[]");
}

}  // namespace
}  // namespace tavlin::pages::testing
