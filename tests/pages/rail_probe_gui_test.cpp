// RailProbeScript and TeamsDumpScript in real WebKitGTK.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "page_bench.hpp"
#include "manifest/services.hpp"
#include "shell/menu_events.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

// Pages are shown under this address, so the probe's first report names the host
// teams.microsoft.com and the dump's page line reads "teams.microsoft.com/v2/".
const std::string TEAMS = "https://teams.microsoft.com/v2/";

// A minimal app bar: a column 68 px wide at top 48 px holding one Chat button, which the snapshot
// tests find as the native Chat point and as the fromPoint hit.
const std::string TEAMS_PAGE = R"(<!doctype html><html><head><title>Chat | Microsoft Teams</title></head>
<body style="margin:0">
<div data-tid="app-bar" style="position:absolute;left:0;top:48px;width:68px;height:600px;display:flex;flex-direction:column">
<button id="chat" aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
</div></body></html>)";

// No app bar at all, so the snapshot reports "section ABSENT" and the census falls back to a fixed
// zone; covered_page builds on it.
const std::string BLANK_PAGE = "<!doctype html><html><head><title>Teams</title></head><body></body></html>";

// An inline data URL, so the pill image in the dump test loads without any network access.
const std::string GIF =
    "data:image/gif;base64,R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7";

// PageBench plus helpers that pull the probe's reports out of the recorded bridge calls.
class RailProbe : public PageBench {
protected:
    // (kind, detail) of each probe report, in order.
    std::vector<std::pair<std::string, std::string>> reports(const std::string& label = "main") {
        std::vector<std::pair<std::string, std::string>> found;
        // Each report call carries string fields "kind" and "detail"; get<std::string> throws if
        // either is not a string.
        for (const auto& call : calls_of(label, "tavlin_rail_probe_report"))
            found.emplace_back(call.args["kind"].get<std::string>(), call.args["detail"].get<std::string>());
        return found;
    }
    // Always reads the "main" window; keeps the order in which the reports were sent.
    std::vector<std::string> details_of(const std::string& kind) {
        std::vector<std::string> found;
        for (const auto& [k, detail] : reports())
            if (k == kind) found.push_back(detail);
        return found;
    }
};

TEST_F(RailProbe, reports_its_install_the_wrapper_and_each_new_rail_state) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    const auto first = reports();
    // Install, wrapper and first state come first, before any timer has run.
    ASSERT_GE(first.size(), 3u);
    EXPECT_EQ(first[0], std::make_pair(std::string("probe"), std::string("rail probe installed on teams.microsoft.com")));
    EXPECT_EQ(first[1], std::make_pair(std::string("probe"), std::string("invoke wrapper installed")));
    EXPECT_EQ(first[2].first, "state");
    // Recording gives the page a bridge, so bridge=1, while the rail is not yet added; focus may
    // be either value because other windows share the display.
    EXPECT_TRUE(std::regex_match(first[2].second,
                                 std::regex("present=0 landed=0 visible=0 children=0 bridge=1 focus=[01] vis=visible")))
        << first[2].second;

    // After 3.1 s the rail section has landed and holds at least one child.
    advance("main", milliseconds(3100));
    const auto states = details_of("state");
    ASSERT_GE(states.size(), 2u);
    EXPECT_TRUE(std::regex_match(states.back(),
                                 std::regex("present=1 landed=1 visible=1 children=[1-9][0-9]* bridge=1 focus=[01] "
                                            "vis=visible")))
        << states.back();
    // A state is sent only when it differs from the last one (windows of
    // other tests on the same display may move the focus meanwhile).
    advance("main", milliseconds(4500));
    const auto later = details_of("state");
    // Every state differs from the one before it, so repeats never appear back to back.
    for (std::size_t i = 1; i < later.size(); ++i) EXPECT_NE(later[i], later[i - 1]);
}

TEST_F(RailProbe, without_a_bridge_nothing_is_sent_and_the_wrapper_waits) {
    // Missing leaves the page without a bridge, so no report can be recorded, yet the probe
    // function is still defined.
    open_window("main", Profile::Teams, PageInvoke::Missing);
    show("main", BLANK_PAGE, TEAMS);
    EXPECT_EQ(read("main", "typeof window.__tavlinRailProbe"), "function");
    // The bridge arrives: the next tick installs the wrapper, then reports
    // the state with the bridge present. The other scripts of the set find
    // the bridge too; only the probe's reports are kept here.
    run("main", R"JS(
      window.__late = [];
      window.__TAVLIN_SHELL__ = { core: { invoke: function (command, args) {
        if (command === 'tavlin_rail_probe_report') window.__late.push([command, args.kind, args.detail]);
        return Promise.resolve(null);
      } } };
    )JS");
    // 1.5 s covers the tick that finds the new bridge.
    advance("main", milliseconds(1500));
    const json late = read("main", "window.__late");
    // Exactly two: the install report went nowhere earlier and is not resent, so only the wrapper
    // and one state arrive.
    ASSERT_EQ(late.size(), 2u) << late.dump();
    EXPECT_EQ(late[0], json::array({"tavlin_rail_probe_report", "probe", "invoke wrapper installed"}));
    EXPECT_EQ(late[1][1], "state");
    EXPECT_TRUE(late[1][2].get<std::string>().starts_with("present=0 landed=0 visible=0 children=0 bridge=1 "));
}

TEST_F(RailProbe, the_invoke_wrapper_reports_watched_commands_before_and_after) {
    // Per-command answers: tavlin_open_slack_dms rejects with "refused" and tavlin_open_muse
    // resolves to null.
    open_window("main", Profile::Teams, PageInvoke::Recording,
                {{"tavlin_open_slack_dms", {{"reject", "refused"}}}, {"tavlin_open_muse", {{"value", nullptr}}}});
    show("main", BLANK_PAGE, TEAMS);
    // Drops the install and state reports, so only the calls made below remain.
    forget_calls("main");
    run("main", R"JS(
      var core = window.__TAVLIN_SHELL__.core;
      window.__wrapped = core.invoke.__tavlinProbeWrapped === true;
      await core.invoke('tavlin_open_muse', {});
      await core.invoke('tavlin_get_slack_shortcuts', {});
      await core.invoke('tavlin_open_slack_dms', {}).then(null, function (e) { window.__callerSaw = String(e); });
      await Promise.resolve();
    )JS");
    EXPECT_EQ(read("main", "window.__wrapped"), true);
    // The wrapper reports the rejection but still passes it on to the caller.
    EXPECT_EQ(read("main", "window.__callerSaw"), "Error: refused");
    std::vector<std::string> sequence;
    for (const auto& call : calls("main")) {
        // States and snapshots follow the focus, which other windows on the
        // display may take meanwhile.
        const std::string kind = call.args.value("kind", "");
        if (kind == "state" || kind == "snapshot") continue;
        if (call.command == "tavlin_rail_probe_report")
            sequence.push_back(call.args["kind"].get<std::string>() + " " + call.args["detail"].get<std::string>());
        else
            sequence.push_back("call " + call.command);
    }
    // Watched commands get invoke-before ahead of the real call and invoke-ok or invoke-err after
    // it settles; invoke-err appends the error as text after a colon. tavlin_get_slack_shortcuts
    // is not watched, so it shows only as a call.
    EXPECT_EQ(sequence, (std::vector<std::string>{
                            "invoke-before tavlin_open_muse",
                            "call tavlin_open_muse",
                            "invoke-ok tavlin_open_muse",
                            "call tavlin_get_slack_shortcuts",
                            "invoke-before tavlin_open_slack_dms",
                            "call tavlin_open_slack_dms",
                            "invoke-err tavlin_open_slack_dms: Error: refused",
                        }));
}

// A page without the section whose snapshot is five head lines of 146
// units in all, then one census row per fixed element over the fallback
// zone: "  div#" + id + " rect=50x50@0,0 z=auto pe=auto op=1 [covers rail,
// pos=fixed]", 66 units besides the id.
std::string covered_page(const std::vector<std::size_t>& row_lengths) {
    // A row id is one letter plus length-67 x's, so it is length-66 long and the row comes to
    // exactly length; for 400 the id has 334 characters. length must be at least 67, or the
    // unsigned subtraction wraps.
    std::string html = BLANK_PAGE;
    char letter = 'a';
    for (const auto length : row_lengths)
        html += "<div id=\"" + std::string(1, letter++) + std::string(length - 67, 'x') +
                "\" style=\"position:fixed;left:0;top:0;width:50px;height:50px\"></div>";
    return html;
}

// Splits on '\n' and keeps empty pieces: "a\nb" gives {"a","b"}, a trailing newline adds an empty
// last line, and empty text gives one empty line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (;;) {
        const auto end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) return lines;
        from = end + 1;
    }
}

TEST_F(RailProbe, a_snapshot_is_sent_in_chunks_of_whole_lines_up_to_2200_units) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    // Head and rows 1 to 5 fill 2,151 units: row 6 opens part 2. Rows 6 to
    // 10 fill 2,004: row 11, of 3,000 units, goes alone in part 3, which the
    // report cut ends at 2,400 units with its prefix; row 12 is part 4.
    const std::vector<std::size_t> rows = {400, 400, 400, 400, 400, 400, 400, 400, 400, 400, 3000, 400};
    show("main", covered_page(rows), TEAMS);
    forget_calls("main");
    const std::string text = read("main", "window.__tavlinRailProbe()");
    const auto lines = lines_of(text);
    // 5 head lines plus 12 census rows.
    ASSERT_EQ(lines.size(), 17u) << text.substr(0, 300);
    EXPECT_EQ(lines[0], "=== rail probe snapshot (manual) ===");
    EXPECT_EQ(lines[4], "top-layer census over rail zone: 12");
    // Each census row must be exactly the length asked for, or the chunk arithmetic below no
    // longer holds.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(lines[5 + i].size(), rows[i]) << lines[5 + i];

    // Joins lines[from, from+count) with '\n'. The newline at a chunk boundary belongs to neither
    // chunk.
    auto join = [&](std::size_t from, std::size_t count) {
        std::string joined;
        for (std::size_t i = from; i < from + count; ++i) joined += (i == from ? "" : "\n") + lines[i];
        return joined;
    };
    const auto chunks = details_of("snapshot");
    ASSERT_EQ(chunks.size(), 4u);
    // 146 + 5×400 + 5 newlines = 2,151; adding a newline and row 6 would reach 2,552, past 2,200.
    EXPECT_EQ(chunks[0], "part 1: " + join(0, 10));
    EXPECT_EQ(chunks[1], "part 2: " + join(10, 5));
    // The 2,400 cut counts the "part 3: " prefix.
    EXPECT_EQ(chunks[2], ("part 3: " + lines[15]).substr(0, 2400));
    EXPECT_EQ(chunks[3], "part 4: " + lines[16]);
    // The page function carries nothing besides.
    EXPECT_EQ(read("main", "Object.keys(window.__tavlinRailProbe)"), json::array());
}

// A snapshot goes out as all its chunks at once, and all of them reach the
// application through the real page API: here twelve census rows of 2,400
// units of CJK (three bytes each as JSON), one chunk each after the head.
TEST_F(RailProbe, a_heavy_snapshot_reaches_the_log_whole) {
    // Real sends the reports through the page API to the application, whose log is read below.
    open_window("main", Profile::Teams, PageInvoke::Real);
    std::string html = BLANK_PAGE;
    for (char letter = 'a'; letter < 'a' + 12; ++letter) {
        std::string id(1, letter);
        // The id repeats a three-byte character 2,332 times, so every row is past the 2,200 limit
        // alone: head plus 12 rows gives 13 parts.
        for (int i = 0; i < 2400 - 67 - 1; ++i) id += "\xE5\x8F\x8D";  // 反
        html += "<div id=\"" + id + "\" style=\"position:fixed;left:0;top:0;width:50px;height:50px\"></div>";
    }
    show("main", html, TEAMS);
    run("main", "window.__tavlinRailProbe('heavy');");
    const auto parts = [&] {
        int found = 0;
        for (const auto& line : log_messages())
            if (line.starts_with("rail-probe snapshot [main]: part ")) ++found;
        return found;
    };
    // Waits for all 13 parts, then lets 100 ms pass to show that no extra part follows.
    ASSERT_TRUE(run_until([&] { return parts() == 13; })) << parts() << " parts";
    advance("main", milliseconds(100));
    EXPECT_EQ(parts(), 13);
}

TEST_F(RailProbe, a_short_snapshot_is_one_chunk) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", BLANK_PAGE, TEAMS);
    forget_calls("main");
    const std::string text = read("main", "window.__tavlinRailProbe('x')");
    // Text under the limit goes out whole as a single "part 1".
    EXPECT_EQ(details_of("snapshot"), std::vector<std::string>{"part 1: " + text});
}

TEST_F(RailProbe, a_snapshot_names_its_reason_the_section_and_the_points) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", TEAMS_PAGE, TEAMS);
    // 1.6 s lets the rail land; the wait below then needs at least three of its buttons.
    advance("main", milliseconds(1600));
    ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length >= 3"));
    forget_calls("main");
    // The "rail-diagnose" menu item triggers a snapshot whose head names the reason "menu".
    handle_menu(shell(), {"rail-diagnose"});
    ASSERT_TRUE(wait_for("main", "window.__benchCalls.some(function (c) { return c.args && c.args.kind === 'snapshot'; })"));
    std::string snapshot;
    // Strips each "part N: " prefix and concatenates; the newline between parts is lost, but each
    // check below looks within one line.
    for (const auto& part : details_of("snapshot")) snapshot += part.substr(part.find(": ") + 2);
    EXPECT_TRUE(snapshot.starts_with("=== rail probe snapshot (menu) ===\nfocus=")) << snapshot;
    EXPECT_NE(snapshot.find("\nsection rect="), std::string::npos);
    // TEAMS_PAGE has the Chat button, so this line must not appear.
    EXPECT_EQ(snapshot.find("native Chat button: not found"), std::string::npos);
    EXPECT_NE(snapshot.find("\npoint tavlin[Open Muse in Tavlin] center="), std::string::npos) << snapshot;
    EXPECT_NE(snapshot.find("\npoint native[Chat] center="), std::string::npos);
    EXPECT_NE(snapshot.find("  fromPoint=button#chat[tid=app-bar-chat][aria=Chat] (the button itself)"),
              std::string::npos)
        << snapshot;
    EXPECT_NE(snapshot.find("\ntop-layer census over rail zone: "), std::string::npos);

    // Calling the function directly names the reason "manual".
    const json manual = read("main", "window.__tavlinRailProbe()");
    EXPECT_TRUE(manual.get<std::string>().starts_with("=== rail probe snapshot (manual) ===\n"));
}

TEST_F(RailProbe, a_page_without_the_section_uses_the_fallback_zone) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    // The div at x=100 reaches into the fallback zone and the one at x=131 does not, so the census
    // counts only #cover.
    show("main", BLANK_PAGE + R"(<div id="cover" style="position:fixed;left:100px;top:0;width:50px;height:50px"></div>)"
                               R"(<div style="position:fixed;left:131px;top:0;width:50px;height:50px"></div>)",
         TEAMS);
    const std::string text = read("main", "window.__tavlinRailProbe('')");
    EXPECT_NE(text.find("\nsection ABSENT\nnative Chat button: not found\ntop-layer census over rail zone: 1\n"
                        "  div#cover rect=50x50@100,0 z=auto pe=auto op=1 [covers rail, pos=fixed]"),
              std::string::npos)
        << text;
    EXPECT_TRUE(text.starts_with("=== rail probe snapshot (manual) ==="));
}

TEST_F(RailProbe, strip_events_are_reported_once_per_key_within_300_ms) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", BLANK_PAGE, TEAMS);
    forget_calls("main");
    // Pointerdown events bubble to body, where the probe sees them with their client coordinates.
    const std::string down = "document.body.dispatchEvent(new PointerEvent('pointerdown', {bubbles: true, clientX: ";
    run("main", down + "20, clientY: 30}));");
    // The repeat 200 ms later has the same key and is dropped; the one 400 ms after that is sent
    // again.
    advance("main", milliseconds(200));
    run("main", down + "20, clientY: 30}));");
    advance("main", milliseconds(400));
    run("main", down + "20, clientY: 30}));");
    // x=161 falls outside the strip and is not reported.
    run("main", down + "161, clientY: 30}));");
    advance("main", milliseconds(400));
    // x=160.4 is inside the strip and is printed as 160.
    run("main", down + "160.4, clientY: 30}));");
    EXPECT_EQ(details_of("event"), (std::vector<std::string>{"pointerdown @20,30 target=body",
                                                             "pointerdown @20,30 target=body",
                                                             "pointerdown @160,30 target=body"}));
}

TEST_F(RailProbe, the_150th_strip_event_is_the_last_one_witnessed_sent_or_not) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", BLANK_PAGE, TEAMS);
    // 200 divs give each event its own target, so the keys differ.
    run("main", "for (var i = 0; i < 200; i++) { var d = document.createElement('div'); d.id = 'd' + i;"
                " document.body.appendChild(d); }"
                "window.__down = function (from, to, x) { for (var i = from; i < to; i++)"
                " document.getElementById('d' + i).dispatchEvent(new PointerEvent('pointerdown',"
                " {bubbles: true, clientX: x, clientY: 5})); };");
    forget_calls("main");
    // d0 to d99 are all sent: 100 events, 100 counted.
    run("main", "__down(0, 100, 10);");
    // Outside the strip, and the same key again within 300 ms: not counted.
    run("main", "__down(100, 120, 161); __down(99, 100, 10);");
    // Without the bridge nothing is sent, but the events count.
    run("main", "var shell = window.__TAVLIN_SHELL__; delete window.__TAVLIN_SHELL__; __down(100, 110, 10);"
                " window.__TAVLIN_SHELL__ = shell;");
    // Only d110 to d149 are sent before the count reaches 150, making 140 reports; later events,
    // including the mousedown and click after 1 s, are never reported.
    run("main", "__down(110, 200, 10);");
    advance("main", milliseconds(1000));
    run("main", "__down(0, 5, 10); document.getElementById('d7').dispatchEvent(new MouseEvent('mousedown',"
                " {bubbles: true, clientX: 3, clientY: 4})); document.getElementById('d8').click();");
    const auto events = details_of("event");
    ASSERT_EQ(events.size(), 140u);
    EXPECT_EQ(events[0], "pointerdown @10,5 target=div#d0");
    EXPECT_EQ(events[99], "pointerdown @10,5 target=div#d99");
    EXPECT_EQ(events[100], "pointerdown @10,5 target=div#d110");
    EXPECT_EQ(events[139], "pointerdown @10,5 target=div#d149");
}

// Adds a landed rail and a probe that sees only the focus events a case dispatches.
class RailProbeWithRail : public RailProbe {
protected:
    void SetUp() override {
        RailProbe::SetUp();
        open_window("main", Profile::Teams, PageInvoke::Recording);
        show("main", TEAMS_PAGE, TEAMS);
        advance("main", milliseconds(1600));
        ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length >= 3"));
        // Windows of other tests on the same display take the focus at
        // random; only the focus events a case dispatches reach the probe.
        run("main", "['blur', 'focus'].forEach(function (type) { window.addEventListener(type, function (event) {"
                    " if (event.isTrusted) event.stopImmediatePropagation(); }, true); });");
        forget_calls("main");
    }
    // Probe reports other than the focus-dependent states and snapshots,
    // and the commands that rail clicks send, in order.
    std::vector<std::string> sequence() {
        // Only these commands are kept among the non-report calls.
        const std::set<std::string> clicked = {"tavlin_open_muse", "tavlin_open_slack_dms",
                                               "tavlin_open_slack_shortcut", "tavlin_show_view"};
        std::vector<std::string> found;
        for (const auto& call : calls("main")) {
            if (call.command != "tavlin_rail_probe_report") {
                if (clicked.contains(call.command)) found.push_back("call " + call.command);
                continue;
            }
            const std::string kind = call.args["kind"];
            // States and snapshots are skipped because they depend on focus.
            if (kind != "state" && kind != "snapshot") found.push_back(kind + " " + call.args["detail"].get<std::string>());
        }
        return found;
    }
};

TEST_F(RailProbeWithRail, a_click_inside_a_section_button_is_witnessed_before_the_button_acts) {
    struct Case {
        const char* name;
        std::string click;
        std::vector<std::string> sequence;
    };
    const std::string section = "document.getElementById('tavlin-rail-actions')";
    // Builds a script that dispatches a bubbling, cancelable click at the given client point.
    auto click_on = [](const std::string& element, int x, int y) {
        return element + ".dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true, clientX: " +
               std::to_string(x) + ", clientY: " + std::to_string(y) + "}));";
    };
    // Click at x=200: no "event" line, because it lies outside the strip, and the label is cut to
    // 40 units with its trailing space kept. The unlabelled button is named by its trimmed text
    // and invokes nothing. The Chat click is witnessed without a rail-click and is followed by
    // tavlin_show_view.
    const std::vector<Case> cases = {
        {"the glyph inside the Muse button",
         click_on(section + ".querySelector('.tavlin-rail-muse-glyph')", 30, 500),
         {"event click @30,500 target=span.tavlin-rail-glyph.tavlin-rail-muse-glyph",
          "rail-click button=Open Muse in Tavlin @30,500", "invoke-before tavlin_open_muse", "call tavlin_open_muse",
          "invoke-ok tavlin_open_muse"}},
        {"a long label is cut to 40 units, outside the strip",
         click_on(section + ".querySelectorAll('button')[1]", 200, 560),
         {"rail-click button=Slack DMs \u2014 open direct messages in the  @200,560",
          "invoke-before tavlin_open_slack_dms", "call tavlin_open_slack_dms", "invoke-ok tavlin_open_slack_dms"}},
        {"a button without a label is named by its text",
         "var b = document.createElement('button'); b.textContent = '  Extra  '; " + section +
             ".appendChild(b); " + click_on("b", 20, 600),
         {"event click @20,600 target=button", "rail-click button=Extra @20,600"}},
        {"a click outside the section", click_on("document.getElementById('chat')", 30, 70),
         {"event click @30,70 target=button#chat[tid=app-bar-chat][aria=Chat]", "call tavlin_show_view"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        forget_calls("main");
        run("main", c.click);
        // 400 ms per case is longer than the 300 ms repeat window and leaves time for the
        // invocations to settle.
        advance("main", milliseconds(400));
        EXPECT_EQ(sequence(), c.sequence);
    }
}

TEST_F(RailProbeWithRail, focus_regained_after_a_loss_takes_one_snapshot) {
    const std::string head = "part 1: === rail probe snapshot (focus-after-blur) ===\n";
    auto snapshots = [&] {
        std::size_t found = 0;
        for (const auto& part : details_of("snapshot")) {
            // Counts only "part 1" chunks, so a snapshot split into several parts counts once.
            if (!part.starts_with("part 1: ")) continue;
            EXPECT_TRUE(part.starts_with(head)) << part.substr(0, 80);
            ++found;
        }
        return found;
    };
    struct Step {
        const char* events;
        std::size_t snapshots;
    };
    // Counts are cumulative: focus alone takes none, a blur then focus takes one, two blurs before
    // one focus still take one, and a trailing blur waits for the next focus.
    const std::vector<Step> steps = {
        {"focus", 0},
        {"blur focus", 1},
        {"focus", 1},
        {"blur blur focus", 2},
        {"blur", 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.events);
        std::stringstream words(step.events);
        for (std::string type; words >> type;) run("main", "window.dispatchEvent(new FocusEvent('" + type + "'));");
        EXPECT_EQ(snapshots(), step.snapshots);
    }
    // The first snapshot's part 1 already holds the section and point lines.
    const std::string text = details_of("snapshot").front();
    EXPECT_NE(text.find("\nsection rect="), std::string::npos) << text;
    EXPECT_NE(text.find("\npoint tavlin[Open Muse in Tavlin] center="), std::string::npos) << text;
}

// --- TeamsDumpScript ----------------------------------------------------------

TEST_F(RailProbe, the_dump_of_an_empty_page_is_its_skeleton) {
    // The second call sends a second report but leaves only one overlay on the page.
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", BLANK_PAGE, TEAMS);
    run("main", "window.__tavlinTeamsDump(); window.__tavlinTeamsDump();");
    // With nothing on the page every count is zero and each section reads "(none found)" or "(none
    // captured)".
    const std::string skeleton =
        "TEAMS REACTIONS DUMP v0.1.40\npage: teams.microsoft.com/v2/\nsummary: matched=0 pills=0 add-btns=0 "
        "pill-imgs=0 broken(nat0)=0 incomplete=0 msg-imgs=0 resources=0\n--- reaction elements ---\n(none found)\n"
        "--- message imgs ---\n(none found)\n--- emoji / pill resources ---\n(none captured)";
    const auto sent = calls_of("main", "tavlin_teams_dump_report");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].args, (json{{"text", skeleton}}));
    EXPECT_EQ(read("main", "document.querySelectorAll('#tavlin-teams-dump').length"), 1);
    // The overlay shows the report plus a dismiss hint.
    EXPECT_EQ(read("main", "document.getElementById('tavlin-teams-dump').textContent"),
              skeleton + "\n(click to dismiss)");
    EXPECT_EQ(read("main", "document.getElementById('tavlin-teams-dump').getAttribute('style')"),
              "position:fixed;left:12px;bottom:12px;z-index:2147483647;padding:10px 12px;border-radius:8px;"
              "max-width:560px;cursor:pointer;background:rgba(20,20,20,0.97);color:#FFFFFF;white-space:pre-line;"
              "text-align:left;box-shadow:0 8px 24px rgba(0,0,0,0.5);font:11px/1.45 ui-monospace,Menlo,monospace;");
    // A click on the overlay removes it.
    run("main", "document.getElementById('tavlin-teams-dump').click();");
    EXPECT_EQ(read("main", "document.querySelectorAll('#tavlin-teams-dump').length"), 0);
}

TEST_F(RailProbe, a_reaction_button_is_reported_once_with_its_image) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main",
         "<!doctype html><html><body><div data-tid=\"message-body\">"
         "<button class=\"reaction-pill big\" aria-label=\"Like reaction\"><img class=\"emoji-img\" src=\"" + GIF +
             "\"></button><button aria-label=\"Add reaction\">+</button><img alt=\"photo\"></div></body></html>",
         TEAMS);
    // Waiting for the image to load makes the dump print complete=true with a nonzero natural
    // size.
    ASSERT_TRUE(wait_for("main", "document.querySelector('.emoji-img').complete"));
    run("main", "window.__tavlinTeamsDump();");
    const auto sent = calls_of("main", "tavlin_teams_dump_report");
    ASSERT_EQ(sent.size(), 1u);
    const std::string text = sent[0].args["text"];
    EXPECT_NE(text.find("\nsummary: matched=3 pills=1 add-btns=1 pill-imgs=1 broken(nat0)=0 incomplete=0 msg-imgs=1 "
                        "resources=0\n--- reaction elements ---\nPILL button.reaction-pill.big aria=\"Like reaction\"\n"
                        "  img image/gif;base64,"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find(" complete=true nat=1x1 rect=1x1 d=inline v=visible o=1\n"
                        "ADD-BUTTON (standard UI, not a reaction): button aria=\"Add reaction\"\n"
                        "--- message imgs ---\nimg teams.microsoft.com/v2/ complete="),
              std::string::npos)
        << text;
}

TEST_F(RailProbe, the_dump_leaves_out_images_of_the_hosts_in_the_services_table) {
    open_window("main", Profile::Teams, PageInvoke::Recording);
    show("main", BLANK_PAGE, TEAMS);
    // The page's resource list, as the dump reads it.
    json entries = json::array();
    for (const auto suffix : services::MICROSOFT_OWN_SUFFIXES) {
        entries.push_back({{"name", "https://" + std::string(suffix) + "/a.png"}});
        // Each listed suffix is tested as a bare host and as a subdomain; the dump leaves out
        // both.
        entries.push_back({{"name", "https://cdn." + std::string(suffix) + "/b.png"}});
    }
    entries.push_back({{"name", "https://images.example.org/c.png"}, {"responseStatus", 200}, {"transferSize", 10},
                       {"duration", 4.6}, {"initiatorType", "img"}});
    entries.push_back({{"name", "https://notoffice.com/d.PNG"}});
    entries.push_back({{"name", "https://images.example.org/e.txt"}});
    // Replaces getEntriesByType so that the dump reads exactly these entries for 'resource'.
    run("main", "var entries = " + entries.dump() +
                    "; performance.getEntriesByType = function (type) { return type === 'resource' ? entries : []; };"
                    " window.__tavlinTeamsDump();");
    const auto sent = calls_of("main", "tavlin_teams_dump_report");
    ASSERT_EQ(sent.size(), 1u);
    const std::string text = sent[0].args["text"];
    // Two resources are kept: c.png with status 200, and d.PNG with no status, tallied as n/a.
    EXPECT_NE(text.find(" resources=2 statuses=200x1,n/ax1\n"), std::string::npos) << text;
    // The .txt entry is left out while the upper-case .PNG is kept. The 4.6 ms duration prints as
    // 5ms; missing fields print n/a, 0ms or "?".
    EXPECT_TRUE(text.ends_with("\n--- emoji / pill resources ---\n"
                               "res images.example.org/c.png status=200 size=10 dur=5ms via=img\n"
                               "res notoffice.com/d.PNG status=n/a size=n/a dur=0ms via=?"))
        << text;
}

}  // namespace
}  // namespace tavlin::pages::testing
