// The Slack pane's chrome script in real WebKitGTK: what the sweep hides and
// how it rewrites Slack's grids, the full-interface toggle, the theme pull
// and the layout dump, and that an idle pane does no work.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "page_bench.hpp"
#include "shell/menu_events.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// Tests the Slack pane's chrome script by showing hand-built Slack-like layouts in a window named
// pane-slack, advancing bench time, and reading back what the script left. STATE gathers the
// marked elements, the ids not displayed, each data-grid element's inline column tracks, and the
// html class. Separate sections cover the injected style sheets, the menu toggle and its toasts,
// the theme pull, the layout dump and an idle pane. The theme pull measures
// --sk_primary_background and calls tavlin_get_slack_theme_css with a dark flag. The layout dump
// is sent to tavlin_slack_dump_report. Calls are recorded by PageInvoke::Recording and cleared
// with forget_calls, and grid tracks are compared in the engine's own spelling through
// in_engine_form.
const std::string PANE = "pane-slack";
// A channel route. The table expects the sidebar track collapsed and the sidebar hidden here.
const std::string CHANNEL = "https://app.slack.com/client/T1/C1";
// The dms route. The table expects the html class tavlin-slack-dms, the grid kept as authored, and
// only the rail marked.
const std::string DMS = "https://app.slack.com/client/T1/dms";

// The head argument is pasted inside the page's existing style element after the margin reset, so
// it must be CSS text, not markup.
std::string page(const std::string& head, const std::string& body) {
    return "<!doctype html><html><head><title>general - Acme - Slack</title><style>html,body{margin:0}" + head +
           "</style></head><body>" + body + "</body></html>";
}

// Slack's layout reduced to what the sweep works on: a top band over the
// workspace, a tab rail beside the layout grid, and the grid holding the
// sidebar (240 px) and the conversation (956 px).
const std::string LAYOUT_BODY = R"HTML(
<div class="p-client_container" id="container" style="height:800px;display:flex;flex-direction:column">
  <div id="topband" style="height:40px;flex:0 0 40px">Acme workspace</div>
  <div class="p-client_workspace" id="workspace" style="flex:1 1 auto;display:flex">
    <div class="p-tab_rail" id="rail" style="width:70px;flex:0 0 70px">Home</div>
    <div class="p-client_workspace__layout" id="layout" data-grid
         style="display:grid;grid-template-columns:240px 956px;flex:1 1 auto">
      <div class="p-view_contents p-view_contents--sidebar" id="side" style="grid-column:1;grid-row:1"><div class="p-channel_sidebar">
        <div data-qa="channel_sidebar_name--selected">general</div></div></div>
      <div class="p-view_contents" id="view" style="grid-column:2;grid-row:1;background:rgb(26, 29, 33)">
        <div data-qa="message_container">hello</div>
        <div data-qa="message_input"><div class="ql-editor" contenteditable="true"></div></div>
      </div>
    </div>
  </div>
</div>)HTML";
// The standard layout with no extra CSS. The view's inline background is the colour the dump and
// the backdrop tests see.
const std::string LAYOUT = page("", LAYOUT_BODY);

// Bands that hold what must stay: the top bar and the message editor.
const std::string GUARDED = page("", R"HTML(
<div class="p-client_container" id="container" style="height:800px;display:flex;flex-direction:column">
  <div id="topwrap" style="height:40px;flex:0 0 40px"><div data-qa="top_nav">search</div></div>
  <div id="workspace" style="flex:1 1 auto;display:flex">
    <div id="editorband" style="width:60px;flex:0 0 60px"><div class="ql-editor" contenteditable="true"></div></div>
    <div id="inner" style="flex:1 1 auto;display:flex">
      <div id="plainband" style="width:60px;flex:0 0 60px">apps</div>
      <div class="p-view_contents" id="view" style="flex:1 1 auto;background:rgb(255, 255, 255)">
        <div data-qa="message_container">hello</div></div>
    </div>
  </div>
</div>)HTML");

// A lone grid with first as its leading track and a 1000 px second track that holds the view.
// item, if given, is placed in column 1. The table expects an empty 70 px track to collapse, while
// an empty 130 px track and a 70 px track holding a visible item stay.
std::string leading_track(const std::string& first, const std::string& item) {
    return page("", R"(<div id="grid" data-grid style="display:grid;grid-template-columns:)" + first +
                        R"( 1000px;height:800px">)" + item +
                        R"(<div class="p-view_contents" id="view" style="grid-column:2;grid-row:1">chat</div></div>)");
}

// What the sweep left: marked elements, elements not displayed, the grids'
// inline tracks, the html classes.
constexpr const char* STATE = R"JS(({
  marked: Array.from(document.querySelectorAll('[data-tavlin-sidebar]')).map(function (e) {
    return e.id + '=' + e.getAttribute('data-tavlin-sidebar'); }),
  hidden: Array.from(document.querySelectorAll('body [id]')).filter(function (e) {
    return getComputedStyle(e).display === 'none'; }).map(function (e) { return e.id; }),
  grids: Array.from(document.querySelectorAll('[data-grid]')).map(function (e) {
    return e.id + ':' + e.style.gridTemplateColumns; }),
  classes: document.documentElement.className
}))JS";

// Entries in grids are "id:tracks" written as authored. The test converts them through
// in_engine_form before comparing them with STATE.
json state(std::vector<std::string> marked, std::vector<std::string> hidden, std::vector<std::string> grids,
           const std::string& classes) {
    return json{{"marked", marked}, {"hidden", hidden}, {"grids", grids}, {"classes", classes}};
}

// Fixture with helpers that turn authored grid track lists into the form the engine reads back, so
// comparisons do not depend on how the engine spells them.
class SlackChrome : public PageBench {
protected:
    // A track list as the engine reads it back (it spells minmax(0, 1fr)
    // as minmax(0px, 1fr)).
    std::string engine_form(const std::string& tracks) {
        // Sets the track list on a detached div and returns its read-back value. The page performs
        // the normalisation, so the result follows whatever the engine does. The tracks text sits
        // inside a single-quoted script string, so it must contain no single quote.
        return read(PANE, "(function () { var d = document.createElement('div'); d.style.gridTemplateColumns = '" +
                              tracks + "'; return d.style.gridTemplateColumns; })()");
    }
    // The argument is taken by value, so the caller's expectation stays untouched and the
    // converted copy is returned.
    json in_engine_form(json expected) {
        // Iterating by reference rewrites each grid entry in place inside the copy.
        for (auto& grid : expected["grids"]) {
            const std::string entry = grid;
            // Splits at the first colon. The part before it is the id, kept as is, and only the
            // track list after it goes through engine_form. For example, "grid:130px 1000px" keeps
            // "grid:" and converts "130px 1000px".
            const auto colon = entry.find(':');
            grid = entry.substr(0, colon + 1) + engine_form(entry.substr(colon + 1));
        }
        return expected;
    }
};

// One sweep row: the page, its address, optional follow-up statements, and the STATE expected at
// the end.
struct SweepCase {
    const char* name;
    std::string html;
    std::string address;
    std::string then;  // page statements after the page has settled
    json expected;
};

// Adds the SweepCase parameter to the fixture for the table test.
class SlackSweep : public SlackChrome, public ::testing::WithParamInterface<SweepCase> {};

TEST_P(SlackSweep, leaves_the_page_as_the_table_says) {
    const auto& c = GetParam();
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, c.html, c.address);
    // 4000 ms lets the initial sweeps and checks run before anything is read.
    advance(PANE, milliseconds(4000));
    // Follow-up statements, such as a pushState route change, run only after the page has settled.
    // The extra second gives the sweep time to react to them.
    if (!c.then.empty()) {
        run(PANE, c.then);
        advance(PANE, milliseconds(1000));
    }
    EXPECT_EQ(read(PANE, STATE), in_engine_form(c.expected));
}

// On the channel route the top band and the sidebar are marked "1", while the rail is hidden by a
// selector in the chrome sheet and so appears in the hidden list unmarked. Inside the guarded page
// only the plain band is marked. An address off the Slack hosts leaves the grid as authored.
// Toggling twice returns to the collapsed state.
INSTANTIATE_TEST_SUITE_P(
    Table, SlackSweep,
    ::testing::Values(
        SweepCase{"sidebar_track_collapses_and_the_view_flexes", LAYOUT, CHANNEL, "",
                  state({"topband=1", "side=1"}, {"topband", "rail", "side"}, {"layout:0px minmax(0, 1fr)"}, "")},
        SweepCase{"guarded_bands_are_never_marked", GUARDED, CHANNEL, "",
                  state({"plainband=1"}, {"plainband"}, {}, "")},
        SweepCase{"dms_route_shows_the_sidebar_and_hides_the_rail", LAYOUT, DMS, "",
                  state({"rail=1"}, {"rail"}, {"layout:240px 956px"}, "tavlin-slack-dms")},
        SweepCase{"entering_the_dms_route_without_a_load_restores_the_grid", LAYOUT, CHANNEL,
                  "history.pushState(null, '', '/client/T1/dms');",
                  state({"rail=1"}, {"rail"}, {"layout:240px 956px"}, "tavlin-slack-dms")},
        SweepCase{"leaving_the_dms_route_hides_the_sidebar_again", LAYOUT, DMS,
                  "history.pushState(null, '', '/client/T1/C1');",
                  state({"topband=1", "rail=1", "side=1"}, {"topband", "rail", "side"},
                        {"layout:0px minmax(0, 1fr)"}, "")},
        SweepCase{"empty_leading_track_of_70px_collapses", leading_track("70px", ""), CHANNEL, "",
                  state({}, {}, {"grid:0px minmax(0, 1fr)"}, "")},
        SweepCase{"empty_leading_track_of_130px_stays", leading_track("130px", ""), CHANNEL, "",
                  state({}, {}, {"grid:130px 1000px"}, "")},
        SweepCase{"leading_track_holding_a_visible_item_stays",
                  leading_track("70px", R"(<div id="apps" style="grid-column:1;grid-row:1;height:100px">x</div>)"),
                  CHANNEL, "", state({}, {}, {"grid:70px 1000px"}, "")},
        SweepCase{"full_mode_restores_every_grid_and_mark", LAYOUT, CHANNEL, "window.__tavlinToggleSlackSidebar();",
                  state({}, {}, {"layout:240px 956px"}, "tavlin-slack-full")},
        SweepCase{"a_second_toggle_hides_again", LAYOUT, CHANNEL,
                  "window.__tavlinToggleSlackSidebar(); window.__tavlinToggleSlackSidebar();",
                  state({"topband=1", "side=1"}, {"topband", "rail", "side"}, {"layout:0px minmax(0, 1fr)"}, "")},
        SweepCase{"not_a_slack_host", LAYOUT, "https://example.com/client/T1/C1", "",
                  state({}, {}, {"layout:240px 956px"}, "")}),
    [](const auto& info) { return std::string(info.param.name); });

// Checks the three things the pane installs: the chrome sheet, the backdrop sheet, and the page
// globals.
TEST_F(SlackChrome, the_pane_hides_the_sidebar_and_tab_rail_and_paints_the_backdrop_from_before_the_head) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, LAYOUT, CHANNEL);
    advance(PANE, milliseconds(1000));
    // Every hiding selector is gated on html having neither the full class nor the dms class.
    const std::string hide = "html:not(.tavlin-slack-full):not(.tavlin-slack-dms) ";
    // The rule for marked elements is gated only on the full class, so marks also hide things on
    // the dms route. The trailing view rule lets the conversation take all free width.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-chrome').textContent"),
              hide + ".p-channel_sidebar," + hide + "[data-qa=\"channel_sidebar\"]," + hide +
                  ".p-ia4_client__sidebar," + hide + ".p-tab_rail," + hide + ".p-ia4_tab_rail," +
                  "html:not(.tavlin-slack-full) [data-tavlin-sidebar=\"1\"]{display:none!important}"
                  ".p-view_contents{flex:1 1 auto!important;min-width:0!important}");
    // The backdrop colour is the view's own background from LAYOUT. It is applied to every
    // container down to the layout grid, and the theme background image is removed.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-backdrop').textContent"),
              "body,.p-client_container,.p-client_workspace,.p-client_workspace__layout,"
              ".p-client_workspace__tabpanel,.p-theme_background,.p-ia4_client"
              "{background-color:rgb(26, 29, 33)!important}.p-theme_background{background-image:none!important}");
    // Injected before the document had a head.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-chrome').parentNode === document.documentElement"),
              true);
    // Each global the other tests call must exist once the page has loaded. The installed flag is
    // read as a boolean.
    EXPECT_EQ(read(PANE, "[!!window.__tavlinSlackChromeInstalled, typeof window.__tavlinSlackSweep,"
                         " typeof window.__tavlinToggleSlackSidebar, typeof window.__tavlinApplySlackTheme,"
                         " typeof window.__tavlinSlackPullTheme, typeof window.__tavlinSlackDump]"),
              json::array({true, "function", "function", "function", "function", "function"}));
}

// Even off the Slack hosts the installed flag is set. There is no sweep function and no chrome
// sheet, and after 4 s no theme pull has been sent.
TEST_F(SlackChrome, a_non_slack_page_gets_the_flag_and_nothing_else) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, LAYOUT, "https://example.com/client/T1/C1");
    advance(PANE, milliseconds(4000));
    EXPECT_EQ(read(PANE, "[!!window.__tavlinSlackChromeInstalled, typeof window.__tavlinSlackSweep,"
                         " !!document.getElementById('tavlin-slack-chrome')]"),
              json::array({true, "undefined", false}));
    EXPECT_TRUE(calls_of(PANE, "tavlin_get_slack_theme_css").empty());
}

TEST_F(SlackChrome, the_menu_toggle_shows_its_two_toasts_and_the_full_layout) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, LAYOUT, CHANNEL);
    advance(PANE, milliseconds(4000));
    // Confirms that the layout was collapsed first, so that the toggle's effect can be seen.
    ASSERT_EQ(read(PANE, "document.getElementById('layout').style.gridTemplateColumns"),
              engine_form("0px minmax(0, 1fr)"));

    // The toggle comes from the shell's menu handling, not from page script. The test therefore
    // waits on the html class instead of reading at once.
    handle_menu(shell(), {"slack-toggle-sidebar"});
    ASSERT_TRUE(wait_for(PANE, "document.documentElement.classList.contains('tavlin-slack-full')"));
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-toast').textContent"),
              "Tavlin: Slack sidebar shown \u2014 channel list is back");
    // In full mode the grid is back to its authored tracks, no element keeps a mark, and the
    // sidebar displays as a block again.
    EXPECT_EQ(read(PANE, "[document.getElementById('layout').style.gridTemplateColumns,"
                         " document.querySelectorAll('[data-tavlin-sidebar]').length,"
                         " getComputedStyle(document.getElementById('side')).display]"),
              json::array({"240px 956px", 0, "block"}));
    // While full, sweeps keep everything shown.
    run(PANE, "window.__tavlinSlackSweep && window.__tavlinSlackSweep()");
    // After a sweep run in full mode, 2 s later there are still no marks: sweeps leave everything
    // shown.
    advance(PANE, milliseconds(2000));
    EXPECT_EQ(read(PANE, "document.querySelectorAll('[data-tavlin-sidebar]').length"), 0);

    // The second menu toggle removes the full class and shows the other toast.
    handle_menu(shell(), {"slack-toggle-sidebar"});
    ASSERT_TRUE(wait_for(PANE, "!document.documentElement.classList.contains('tavlin-slack-full')"));
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-toast').textContent"),
              "Tavlin: Slack sidebar hidden \u2014 channels live on the Teams rail");
    // Leaving full mode collapses the grid again and hides the sidebar once more.
    EXPECT_EQ(read(PANE, "[document.getElementById('layout').style.gridTemplateColumns,"
                         " getComputedStyle(document.getElementById('side')).display]"),
              json::array({engine_form("0px minmax(0, 1fr)"), "none"}));
}

TEST_F(SlackChrome, the_guarded_sweep_call_of_the_view_switch_sweeps_at_once) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, LAYOUT, CHANNEL);
    advance(PANE, milliseconds(4000));
    // Slack puts its sidebar back by attributes alone, which the sweep's
    // observer does not follow.
    run(PANE, "document.getElementById('side').removeAttribute('data-tavlin-sidebar');");
    // Without its attribute the sidebar is displayed, since the hiding rule keys only on the mark.
    EXPECT_EQ(read(PANE, "getComputedStyle(document.getElementById('side')).display"), "block");
    // Calls the sweep through the shell, as a view switch would. The && guard keeps the call
    // harmless if the global were missing.
    ASSERT_TRUE(shell().evaluate_script(PANE, "window.__tavlinSlackSweep && window.__tavlinSlackSweep()").ok());
    // The sidebar is marked again without any DOM change for the observer to see, so the explicit
    // call alone has to trigger the sweep.
    EXPECT_TRUE(wait_for(PANE, "document.getElementById('side').getAttribute('data-tavlin-sidebar') === '1'"));
}

TEST_F(SlackChrome, the_toggle_works_silently_without_the_toast_function) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, LAYOUT, CHANNEL);
    advance(PANE, milliseconds(4000));
    // With the toast function deleted, the toggle still switches to full mode and creates no toast
    // element.
    run(PANE, "delete window.__tavlinSlackToast; window.__tavlinToggleSlackSidebar();");
    EXPECT_EQ(read(PANE, "[document.documentElement.className, !!document.getElementById('tavlin-slack-toast')]"),
              json::array({"tavlin-slack-full", false}));
}

// --- The theme pull ---------------------------------------------------------

const std::string DARK_SHEET = "*, :root{--sk_primary_background:26, 29, 33!important}";

// The value becomes a :root rule for --sk_primary_background in the page's head style. The
// optional script runs during parsing, after the view element exists and before DOMContentLoaded.
std::string own_background(const std::string& value, const std::string& script = "") {
    return page(":root{--sk_primary_background:" + value + "}", "<div class=\"p-view_contents\">chat</div>" +
                                                                     (script.empty() ? "" : "<script>" + script + "</script>"));
}

// Takes the dark argument of each recorded pull, in order. A call without a dark key, or with a
// non-boolean value, makes nlohmann's at or get throw and fails the test.
std::vector<bool> darks_of(const std::vector<RecordedCall>& calls) {
    std::vector<bool> darks;
    for (const auto& call : calls) darks.push_back(call.args.at("dark").get<bool>());
    return darks;
}

class SlackThemePull : public SlackChrome {
protected:
    // The dark flags of every tavlin_get_slack_theme_css call recorded since the last
    // forget_calls.
    std::vector<bool> pulled() { return darks_of(calls_of(PANE, "tavlin_get_slack_theme_css")); }
};

TEST_F(SlackThemePull, the_measure_ignores_the_applied_sheet) {
    // Every pull is answered with DARK_SHEET, which forces the variable to the dark triplet with
    // !important on :root and on every element.
    open_window(PANE, Profile::Slack, PageInvoke::Recording,
                {{"tavlin_get_slack_theme_css", {{"value", DARK_SHEET}}}});
    show(PANE, own_background("255, 255, 255"), CHANNEL);
    // 100 ms is enough for the pulls at document start and at DOMContentLoaded.
    advance(PANE, milliseconds(100));
    // At document start and at DOMContentLoaded; the second sees the page's
    // own white.
    ASSERT_EQ(pulled().size(), 2u);
    // The last pull reports light, because the page's own value is white.
    EXPECT_FALSE(pulled().back());
    // The answered sheet is written into the script's tavlin-slack-theme element.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-theme').textContent"), DARK_SHEET);
    // Under the applied sheet the computed variable reads dark. A measurement of the computed
    // style alone would therefore report dark.
    EXPECT_EQ(read(PANE, "getComputedStyle(document.documentElement).getPropertyValue('--sk_primary_background')"
                         ".trim()"),
              "26, 29, 33");

    // Under our dark sheet the page still measures light: no re-pull.
    forget_calls(PANE);
    // After more than two 2,000 ms checks no pull was sent, so the checks still measure the page
    // as light despite the applied dark sheet.
    advance(PANE, milliseconds(4100));
    EXPECT_TRUE(pulled().empty());
    // A manual pull still sends dark false.
    run(PANE, "window.__tavlinSlackPullTheme();");
    EXPECT_EQ(pulled(), std::vector<bool>{false});

    // Slack's own theme turns dark: the next check pulls the dark sheet.
    forget_calls(PANE);
    // An inline root value cannot beat the applied !important sheet in the computed style, yet the
    // next check must still detect that the page itself has turned dark.
    run(PANE, "document.documentElement.style.setProperty('--sk_primary_background', '26, 29, 33');");
    // One dark pull within 2000 ms.
    advance(PANE, milliseconds(2000));
    EXPECT_EQ(pulled(), std::vector<bool>{true});
}

// Slack's colour moved by a style sheet rather than by the root element:
// the next check measures again and pulls the other sheet.
TEST_F(SlackThemePull, a_style_sheet_that_darkens_slack_brings_the_dark_sheet) {
    // The answered sheet here does not touch the variable, so it plays no part in the
    // measurements.
    open_window(PANE, Profile::Slack, PageInvoke::Recording,
                {{"tavlin_get_slack_theme_css", {{"value", "body{color:red}"}}}});
    show(PANE, own_background("255, 255, 255"), CHANNEL);
    // 4100 ms lets the start-up pulls and two checks pass before the calls are cleared.
    advance(PANE, milliseconds(4100));
    forget_calls(PANE);
    // A new style element appended to body darkens the variable without touching the root element.
    run(PANE, "var s = document.createElement('style'); s.textContent = ':root{--sk_primary_background:26, 29, 33}';"
              " document.body.appendChild(s);");
    advance(PANE, milliseconds(2000));
    EXPECT_EQ(pulled(), std::vector<bool>{true});
    // And back through the text of the same sheet.
    forget_calls(PANE);
    // The style just appended is the body's last child. Rewriting its text back to a light value
    // must bring one light pull.
    run(PANE, "document.body.lastChild.textContent = ':root{--sk_primary_background:250, 250, 250}';");
    advance(PANE, milliseconds(2000));
    EXPECT_EQ(pulled(), std::vector<bool>{false});
}

// Slack switching its own theme, each way a page can switch sheets. The
// page starts light; after the switch the pane pulls the dark sheet once,
// within one 2,000 ms check of the switched sheet taking effect, whether the
// switch leaves a trace in the document or is made through the style sheet
// objects alone, and when the sheet arrives only after the check that
// followed its insertion.
struct SwitchCase {
    // Used as the test name and, through PrintTo, in failure messages.
    const char* name;
    std::string head;      // markup in the head, after the page's own light colour
    std::string body;      // the body's opening tag's attributes
    std::string change;    // page statements that make Slack dark
    std::string loaded;    // true once the switched sheet is in force
    // How long after loaded first holds the test waits before expecting the pull. Every row uses
    // 2000 ms, one check interval.
    milliseconds within;
    bool desktop_dark = false;  // the desktop prefers dark instead of a page change
    // The late resource the change asks for, held past the check after the
    // change.
    std::string late = "";
};

// The dark and light values of the variable, as complete :root rules.
const std::string DARK_RULE = ":root{--sk_primary_background:26, 29, 33}";
const std::string LIGHT_RULE = ":root{--sk_primary_background:255, 255, 255}";
// Page script that is true once the computed variable reads exactly the dark triplet, after
// trimming whitespace.
const std::string MEASURED_DARK =
    "getComputedStyle(document.documentElement).getPropertyValue('--sk_primary_background').trim() === '26, 29, 33'";

// Turns a rule into a data: URL with the CSS written raw, so a link can load it without any
// server.
std::string sheet_address(const std::string& css) { return "data:text/css," + css; }

// Lets googletest print a row by its name instead of dumping the struct's bytes. It is found by
// argument lookup in this namespace.
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// Adds the SwitchCase parameter to the theme-pull fixture.
class SlackSwitch : public SlackThemePull, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SlackSwitch, brings_one_dark_pull) {
    const auto& c = GetParam();
    // Registers dark.css as a late resource, held until release(). Only the late_link rows request
    // it.
    serve_late("dark.css", "text/css", DARK_RULE);
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    // The page's own light rule comes first, then the row's head markup, then the row's body
    // attributes, followed by the view.
    show(PANE,
         "<!doctype html><html><head><title>general - Acme - Slack</title><style id=\"own\">" + LIGHT_RULE +
             "</style>" + c.head + "</head><body" + c.body + "><div class=\"p-view_contents\">chat</div></body></html>",
         CHANNEL);
    // Waiting for the complete state lets the data: sheets of the rows load before the settle time
    // starts.
    ASSERT_TRUE(wait_for(PANE, "document.readyState === 'complete'"));
    // The ASSERT that follows checks that the page really starts light, so that a dark pull later
    // can only come from the switch.
    advance(PANE, milliseconds(4100));
    ASSERT_FALSE(read(PANE, MEASURED_DARK).get<bool>());
    // Clears the start-up pulls, so only pulls caused by the switch are counted.
    forget_calls(PANE);

    // The desktop setting is held in an optional, so it lasts until the end of the test body.
    std::optional<window_shell::gtk::testing::ScopedDesktopSetting> desktop;
    if (c.desktop_dark) desktop.emplace("gtk-application-prefer-dark-theme", true);
    else run(PANE, c.change);
    // For a late sheet, the test first waits until the page has requested it. It then lets a full
    // check pass while the sheet is still held, and only then releases it.
    if (!c.late.empty()) {
        ASSERT_TRUE(run_until([&] { return late_requests(c.late) > 0; }));
        advance(PANE, milliseconds(2000));
        EXPECT_TRUE(pulled().empty()) << "measured before the sheet came";
        release(c.late);
    }
    // Waits until the switched sheet is in force in the page before the final check interval
    // starts.
    ASSERT_TRUE(wait_for(PANE, c.loaded));
    advance(PANE, c.within);
    // Exactly one pull, and it is dark.
    EXPECT_EQ(pulled(), std::vector<bool>{true});
}

// The rows switch the theme by a root or body class, by rewriting style text, by replacing a link
// or changing its href, by media, by disabling a sheet, by insertRule, by nesting a rule, by a
// registered property's initial value, through adopted sheets, through late links, and by the
// desktop's dark preference. Every row expects the same single dark pull.
INSTANTIATE_TEST_SUITE_P(
    Table, SlackSwitch,
    ::testing::Values(
        SwitchCase{"root_class", "<style>:root.dark{--sk_primary_background:26, 29, 33}</style>", "",
                   "document.documentElement.classList.add('dark');", MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"style_text", "<style id=\"s\"></style>", "",
                   "document.getElementById('s').textContent = '" + DARK_RULE + "';", MEASURED_DARK,
                   milliseconds(2000)},
        SwitchCase{"link_replaced",
                   "<link id=\"l\" rel=\"stylesheet\" href=\"" + sheet_address(LIGHT_RULE) + "\">", "",
                   "var n = document.createElement('link'); n.rel = 'stylesheet'; n.href = '" +
                       sheet_address(DARK_RULE) + "'; document.getElementById('l').replaceWith(n);",
                   MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"link_href", "<link id=\"l\" rel=\"stylesheet\" href=\"" + sheet_address(LIGHT_RULE) + "\">", "",
                   "document.getElementById('l').setAttribute('href', '" + sheet_address(DARK_RULE) + "');",
                   MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"style_media", "<style id=\"m\" media=\"not all\">" + DARK_RULE + "</style>", "",
                   "document.getElementById('m').media = 'all';", MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"link_disabled",
                   "<link id=\"a\" rel=\"alternate stylesheet\" title=\"Dark\" disabled href=\"" +
                       sheet_address(DARK_RULE) + "\">",
                   "", "document.getElementById('a').removeAttribute('disabled');", MEASURED_DARK,
                   milliseconds(2000)},
        SwitchCase{"body_class_under_has", "<style>:root:has(body.dark){--sk_primary_background:26, 29, 33}</style>",
                   "", "document.body.classList.add('dark');", MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"insert_rule", "<style id=\"r\"></style>", "",
                   "var s = document.getElementById('r').sheet; s.insertRule('" + DARK_RULE +
                       "', s.cssRules.length);",
                   MEASURED_DARK, milliseconds(2000)},
        // A light sheet over a dark one, switched off by its element's
        // property (a style element's leaves no attribute).
        SwitchCase{"style_element_disabled",
                   "<style>" + DARK_RULE + "</style><style id=\"over\">" + LIGHT_RULE + "</style>", "",
                   "document.getElementById('over').disabled = true;", MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"link_element_disabled",
                   "<style>" + DARK_RULE + "</style><link id=\"over\" rel=\"stylesheet\" href=\"" +
                       sheet_address(LIGHT_RULE) + "\">",
                   "", "document.getElementById('over').disabled = true;", MEASURED_DARK, milliseconds(2000)},
        // A registered token's initial value, read where nothing declares it.
        SwitchCase{"registered_property",
                   "<style>:root{--sk_primary_background:var(--tok, 255, 255, 255)}</style>", "",
                   "CSS.registerProperty({name: '--tok', syntax: '*', inherits: true, initialValue: '26, 29, 33'});",
                   MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"rule_nested_into_a_style_rule", "<style id=\"n\">:root{color:black}</style>", "",
                   "document.getElementById('n').sheet.cssRules[0].insertRule('& { --sk_primary_background:"
                   " 26, 29, 33 }', 0);",
                   MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"replace_sync", "<script>window.__sheet = new CSSStyleSheet();"
                   " document.adoptedStyleSheets = [window.__sheet];</script>", "",
                   "window.__sheet.replaceSync('" + DARK_RULE + "');", MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"adopted_pushed", "<script>window.__sheet = new CSSStyleSheet(); window.__sheet.replaceSync('" +
                   DARK_RULE + "');</script>", "",
                   "document.adoptedStyleSheets.push(window.__sheet);", MEASURED_DARK, milliseconds(2000)},
        SwitchCase{"late_link_appended", "", "",
                   "var n = document.createElement('link'); n.rel = 'stylesheet';"
                   " n.href = 'bench-late:///dark.css'; document.head.appendChild(n);",
                   MEASURED_DARK, milliseconds(2000), false, "dark.css"},
        SwitchCase{"late_link_href", "<link id=\"l\" rel=\"stylesheet\" href=\"" + sheet_address(LIGHT_RULE) + "\">",
                   "", "document.getElementById('l').setAttribute('href', 'bench-late:///dark.css');",
                   MEASURED_DARK, milliseconds(2000), false, "dark.css"},
        SwitchCase{"prefers_color_scheme",
                   "<style>@media (prefers-color-scheme: dark){" + DARK_RULE + "}</style>", "", "", MEASURED_DARK,
                   milliseconds(2000), true}),
    [](const auto& info) { return std::string(info.param.name); });

// A darkness row: the variable's value, optional script that replaces matchMedia, and the dark
// flag expected on the last pull.
struct MediaCase {
    const char* name;
    std::string value;
    std::string script;
    bool dark;
};

// Adds the MediaCase parameter to the theme-pull fixture.
class SlackDarkness : public SlackThemePull, public ::testing::WithParamInterface<MediaCase> {};

// Only the last pull is compared, so earlier pulls made before the script ran are ignored.
TEST_P(SlackDarkness, is_measured_as_the_table_says) {
    const auto& c = GetParam();
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, own_background(c.value, c.script), CHANNEL);
    advance(PANE, milliseconds(100));
    // At least one pull must have happened within 100 ms, or back() would have nothing to read.
    ASSERT_FALSE(pulled().empty());
    EXPECT_EQ(pulled().back(), c.dark);
}

// A matchMedia stub that matches only the dark colour-scheme query.
const std::string DARK_MEDIA =
    "window.matchMedia = function (q) { return {matches: q === '(prefers-color-scheme: dark)'}; };";

// A comma- or space-separated triplet decides the result by itself: 127 127 127 counts as dark,
// 128,128,128 as light, and white stays light even under a dark media query. A hex value falls
// back to matchMedia. A missing matchMedia counts as light, while one that throws counts as dark.
INSTANTIATE_TEST_SUITE_P(
    Table, SlackDarkness,
    ::testing::Values(MediaCase{"dark_rgb_triplet", "26, 29, 33", "", true},
                      MediaCase{"light_rgb_triplet_under_a_dark_media_query", "255, 255, 255", DARK_MEDIA, false},
                      MediaCase{"brightness_just_under_half", "127 127 127", "", true},
                      MediaCase{"brightness_just_over_half", "128,128,128", "", false},
                      MediaCase{"hex_falls_back_to_a_dark_media_query", "#1a1d21", DARK_MEDIA, true},
                      MediaCase{"hex_falls_back_to_a_light_media_query", "#1a1d21",
                                "window.matchMedia = function () { return {matches: false}; };", false},
                      MediaCase{"no_media_queries_counts_as_light", "#1a1d21", "window.matchMedia = undefined;",
                                false},
                      MediaCase{"a_throwing_media_query_counts_as_dark", "#1a1d21",
                                "window.matchMedia = function () { throw new Error('x'); };", true}),
    [](const auto& info) { return std::string(info.param.name); });

// PageInvoke::Missing starts the page with no invoke function, so the start-up pulls cannot be
// sent.
TEST_F(SlackThemePull, without_the_page_api_nothing_is_pulled) {
    open_window(PANE, Profile::Slack, PageInvoke::Missing);
    show(PANE, own_background("26, 29, 33"), CHANNEL);
    advance(PANE, milliseconds(100));
    // An invoke function arriving later finds the check idle: no pull was
    // ever sent, so nothing is compared.
    run(PANE, "window.__pulls = []; window.__TAVLIN_SHELL__ = {core: {invoke: function (c, a) {"
              " window.__pulls.push(c); return Promise.resolve(''); }}};");
    // Six seconds cover several check intervals after the invoke function appears.
    advance(PANE, milliseconds(6000));
    // No pull was made and no theme element was created, so the checks stay idle when they have no
    // earlier pull to compare against.
    EXPECT_EQ(read(PANE, "[window.__pulls, !!document.getElementById('tavlin-slack-theme')]"),
              json::array({json::array(), false}));
}

TEST_F(SlackThemePull, an_empty_or_missing_sheet_leaves_the_element_empty) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, own_background("26, 29, 33"), CHANNEL);
    // Applying CSS writes it into the theme element, creating the element the first time.
    run(PANE, "window.__tavlinApplySlackTheme('a{}');");
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-theme').textContent"), "a{}");
    // An empty string clears the text but keeps the element.
    run(PANE, "window.__tavlinApplySlackTheme('');");
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-theme').textContent"), "");
    // Calling with no argument also leaves the text empty, and the element is never duplicated.
    run(PANE, "window.__tavlinApplySlackTheme('a{}'); window.__tavlinApplySlackTheme();");
    EXPECT_EQ(read(PANE, "[document.querySelectorAll('#tavlin-slack-theme').length,"
                         " document.getElementById('tavlin-slack-theme').textContent]"),
              json::array({1, ""}));
}

TEST_F(SlackThemePull, a_pulled_sheet_is_applied_through_the_page_global) {
    // Pulls answer with DARK_SHEET, and the dark page means the flag sent is true.
    open_window(PANE, Profile::Slack, PageInvoke::Recording,
                {{"tavlin_get_slack_theme_css", {{"value", DARK_SHEET}}}});
    show(PANE, own_background("26, 29, 33"), CHANNEL);
    advance(PANE, milliseconds(100));
    // A page global replaced after start-up receives the answers of later
    // pulls, and the script's own element is left to it.
    run(PANE, "window.__applied = []; document.getElementById('tavlin-slack-theme').textContent = 'old{}';"
              "window.__tavlinApplySlackTheme = function (css) { window.__applied.push(css); };");
    // Triggers a pull, then lets two microtask turns pass so the answer can arrive.
    run(PANE, "window.__tavlinSlackPullTheme(); await Promise.resolve(); await Promise.resolve();");
    // The answer is handed to the replaced global exactly once.
    ASSERT_TRUE(wait_for(PANE, "window.__applied.length === 1"));
    // The replaced global received the answer, and the old{} text shows the script did not write
    // its own element directly.
    EXPECT_EQ(read(PANE, "[window.__applied, document.getElementById('tavlin-slack-theme').textContent]"),
              json::array({json::array({DARK_SHEET}), "old{}"}));
    // Without the global the answer is dropped.
    run(PANE, "delete window.__tavlinApplySlackTheme; window.__tavlinSlackPullTheme();");
    // With the global deleted, 100 ms later the element still holds old{}, so the answer was
    // dropped.
    advance(PANE, milliseconds(100));
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-theme').textContent"), "old{}");
}

TEST_F(SlackThemePull, the_real_command_answers_and_remembers_the_darkness) {
    // Commands are admitted from the pane inside the main window.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    // PageInvoke::Real sends the pull to the shell's actual command handler. The pane is opened
    // inside the main window, which the existing comment says admits the commands.
    open_pane("main", PANE, Profile::Slack, PageInvoke::Real);
    show(PANE, own_background("26, 29, 33"), CHANNEL);
    // The theme is "default": its Slack sheet is empty.
    ASSERT_TRUE(wait_for(PANE, "document.getElementById('tavlin-slack-theme')"));
    // The empty text shows that the real answer was applied.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-theme').textContent"), "");
    // The last pull reports dark, since the page's own triplet is the dark one.
    EXPECT_EQ(pulled().back(), true);
}

// --- The layout dump --------------------------------------------------------

TEST_F(SlackChrome, a_dump_of_a_page_without_slack_containers) {
    // This page has none of the Slack containers, so most dump lines report none or missing.
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, page("", "<p>nothing here</p>"), CHANNEL);
    advance(PANE, milliseconds(4000));
    // The dump is requested through the shell's menu, as a user would. The test then waits for the
    // toast to appear.
    handle_menu(shell(), {"slack-diagnose"});
    ASSERT_TRUE(wait_for(PANE, "document.getElementById('tavlin-slack-dump')"));
    auto sent = calls_of(PANE, "tavlin_slack_dump_report");
    // Exactly one report for one menu request.
    ASSERT_EQ(sent.size(), 1u);
    const std::string text = sent[0].args.at("text");
    // The toast shows the same text that was sent, followed by a line that tells how to dismiss
    // it.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-dump').textContent"), text + "\n(click to dismiss)");
    std::vector<std::string> lines;
    // Splits the report on newlines, keeping empty lines. The last piece is added when no further
    // newline is found.
    for (std::size_t start = 0;;) {
        auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // The lines that do not depend on what the probes hit, in order.
    const std::vector<std::string> expected = {
        "SLACK DUMP v0.1.29",
        "view: none",
        "url: /client/T1/C1",
        "dms helper: present",
        "dms route: no; dms class: off",
        "sidebar column: none",
        "marker: none",
        "row: none",
        "sweeper pick: none",
        "sidebar container: none",
        "grid: none found",
        "layout grid: none found",
        "backdrop bg: body=rgba(0, 0, 0, 0) container=missing workspace=missing layout=missing",
        "view bg: none; sk var at view: none",
        "msg: none",
        "msg hover rules: 0",
        "tavlin-hidden: 0",
    };
    // Keeps, in report order, only the lines that also appear in expected. Comparing the result
    // with expected checks both presence and order, and any of these lines appearing twice fails
    // the check.
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (std::find(expected.begin(), expected.end(), line) != expected.end()) found.push_back(line);
    EXPECT_EQ(found, expected) << text;
    // The seventh line is the first probe, whose hit target varies, so only its prefix is checked.
    EXPECT_TRUE(lines[6].starts_with("probe-left @45,400: ")) << text;
    // The toast's full inline style, checked as one string.
    EXPECT_EQ(read(PANE, "document.getElementById('tavlin-slack-dump').getAttribute('style')"),
              "position:fixed;left:12px;bottom:12px;z-index:2147483647;padding:10px 12px;"
              "border-radius:8px;max-width:540px;cursor:pointer;background:rgba(20,20,20,0.97);color:#FFFFFF;"
              "white-space:pre-line;text-align:left;box-shadow:0 8px 24px rgba(0,0,0,0.5);"
              "font:11px/1.45 ui-monospace,Menlo,monospace;");
    // A click anywhere on the toast removes it.
    run(PANE, "document.getElementById('tavlin-slack-dump').click();");
    EXPECT_EQ(read(PANE, "!!document.getElementById('tavlin-slack-dump')"), false);
}

TEST_F(SlackChrome, a_dump_of_the_layout_names_the_grid_and_the_hidden) {
    open_window(PANE, Profile::Slack, PageInvoke::Recording);
    show(PANE, LAYOUT, CHANNEL);
    advance(PANE, milliseconds(4000));
    // Two dumps in a row. Both are sent, but only one toast remains.
    run(PANE, "window.__tavlinSlackDump(); window.__tavlinSlackDump();");
    EXPECT_EQ(read(PANE, "document.querySelectorAll('#tavlin-slack-dump').length"), 1);
    auto sent = calls_of(PANE, "tavlin_slack_dump_report");
    ASSERT_EQ(sent.size(), 2u);
    // The second report is the one checked.
    const std::string text = sent[1].args.at("text");
    // Each fragment carries its surrounding newlines, so it matches at the start or end of a line
    // rather than anywhere in the text. The grid fragment checks both the computed tracks and the
    // inline tracks in engine form.
    for (const std::string& line : std::vector<std::string>
         {"view: div.p-view_contents 1280x800 d=block\n", "\ngrid: div.p-client_workspace__layout 1280x800 d=grid\n",
          "\ngrid tracks computed: 0px 1280px\ngrid tracks inline: " + engine_form("0px minmax(0, 1fr)") +
              "\nsidebar gridColumnStart: 1\n",
          "\nsidebar container: div.p-view_contents.p-view_contents--sidebar 0x", " TAVLIN-HIDDEN\n",
          "\nrow: div.p-client_workspace__layout", " [HAS VIEW]\n", "\ntavlin-hidden: 2\n  hid0: div 0x0 d=none TAVLIN-HIDDEN\n",
          "\nmsg: div[message_container] "}) {
        // On a miss, the failure message prints the fragment and the whole report.
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n---\n" << text;
    }
    // The second dump removed the first toast before probing.
    EXPECT_EQ(text.find("tavlin-slack-dump"), std::string::npos);
}

// --- An idle pane -------------------------------------------------------------

// Counts sweeps (each reads the marked elements) and every mutation of the
// document from here on.
constexpr const char* WATCH = R"JS(
  window.__sweeps = 0;
  window.__mutations = [];
  var original = Document.prototype.querySelectorAll;
  document.querySelectorAll = function (selector) {
    if (selector === '[data-tavlin-sidebar="1"]') window.__sweeps++;
    return original.call(this, selector);
  };
  new MutationObserver(function (records) {
    records.forEach(function (r) {
      window.__mutations.push(r.type + ':' + (r.target.id || r.target.nodeName) + ':' + (r.attributeName || ''));
    });
  }).observe(document, {childList: true, subtree: true, attributes: true, characterData: true});
)JS";

TEST_F(SlackChrome, an_idle_pane_runs_no_sweep_and_mutates_nothing) {
    // Pulls answer with the dark sheet over a page whose own variable is light.
    open_window(PANE, Profile::Slack, PageInvoke::Recording,
                {{"tavlin_get_slack_theme_css", {{"value", DARK_SHEET}}}});
    // LAYOUT_BODY with the light variable added in the head style.
    show(PANE, page(":root{--sk_primary_background:255, 255, 255}", LAYOUT_BODY), CHANNEL);
    // Five seconds cover the sweeps and the theme checks before watching starts.
    advance(PANE, milliseconds(5000));
    // The dark sheet is in force before the watch begins.
    ASSERT_EQ(read(PANE, "document.getElementById('tavlin-slack-theme').textContent"), DARK_SHEET);
    // WATCH counts sweeps by wrapping querySelectorAll on the document for the marked-element
    // selector, and it records every mutation from this point on.
    run(PANE, WATCH);
    // Ten seconds of idling cover several periodic checks.
    advance(PANE, milliseconds(10000));
    // No sweep and no mutation during the whole idle period.
    EXPECT_EQ(read(PANE, "[window.__sweeps, window.__mutations]"), json::array({0, json::array()}));
    // The applied sheet was measured around five times and is still in force.
    EXPECT_EQ(read(PANE, "[document.getElementById('tavlin-slack-theme').sheet.disabled,"
                         " getComputedStyle(document.documentElement).getPropertyValue('--sk_primary_background')"
                         ".trim()]"),
              json::array({false, "26, 29, 33"}));

    // A real change of the page still gets its sweep, and only one.
    run(PANE, "var extra = document.createElement('div'); extra.id = 'extra';"
              " document.getElementById('view').appendChild(extra);");
    // Three seconds after appending a child to the view, the sweep counter must show exactly one
    // run.
    advance(PANE, milliseconds(3000));
    EXPECT_EQ(read(PANE, "window.__sweeps"), 1);
    // The only mutation is the appended child. Its entry ends in a colon because childList records
    // have no attribute name. The single sweep changed nothing.
    EXPECT_EQ(read(PANE, "window.__mutations"), json::array({"childList:view:"}));
}

}  // namespace
}  // namespace tavlin::pages::testing
