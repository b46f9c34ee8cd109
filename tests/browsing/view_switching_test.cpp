/*
 * Tests for switching the main window between the teams, slack and muse views, run against a fake
 * shell that logs into a temporary data directory. Slack and muse each get a child pane of the
 * main window. Teams hides both panes and asks the main page for its mode. Each fixture builds the
 * main window first and notes how long the log already is, so the tests see only what their own
 * steps logged. Tests call new_lines() by itself to set aside what earlier steps logged. They then
 * compare the log lines, pane visibility and focus, the scripts evaluated in each webview, and the
 * surface label.
 */
#include "browsing/view_switching.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "browsing/main_window.hpp"
#include "fake_webview_window.hpp"
#include "browsing/browsing_state.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using window_shell::FakeShell;

// The exact script evaluated in main to request a mode report; count_of compares whole strings, so
// this text must match what the code sends character for character.
constexpr char FORCE_MODE_REPORT[] = "window.__tavlinForceModeReport && window.__tavlinForceModeReport()";
constexpr char SLACK_SWEEP[] = "window.__tavlinSlackSweep && window.__tavlinSlackSweep()";
// Only the start of the theme script; the argument that follows varies, so tests match it with
// StartsWith.
constexpr char SLACK_THEME_PUSH[] = "window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(";

class ViewSwitchingTest : public ::testing::Test {
protected:
    // data_dir is declared before shell, so it is built first and can be handed to the shell here;
    // swapping the two members would pass an unbuilt directory.
    ViewSwitchingTest() : shell(testing::with_data_dir(data_dir)) {
        EXPECT_TRUE(build_main_window(shell).ok());
        // Set after the window is built, so the build's own log lines never reach new_lines().
        mark = log().size();
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }
    // What the application logged since the last call.
    std::vector<std::string> new_lines() { return testing::diag_log_messages_since(data_dir.path(), mark); }
    // Counts evaluations equal to the whole script text; a script that merely contains it does not
    // count.
    std::size_t count_of(const std::string& label, const std::string& script) const {
        const auto scripts = shell.evaluated_scripts(label);
        return static_cast<std::size_t>(std::count(scripts.begin(), scripts.end(), script));
    }
    // Dereferences the fake's webview without a check, so the pane must already exist.
    bool visible(const std::string& pane) const { return shell.webview(pane)->visible; }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
    std::size_t mark = 0;
};

TEST_F(ViewSwitchingTest, before_any_switch_the_view_is_teams_and_the_surface_main) {
    EXPECT_EQ(active_view(shell), "teams");
    EXPECT_EQ(surface_label(shell), "main");
}

TEST_F(ViewSwitchingTest, first_switch_to_slack_builds_shows_focuses_sweeps_and_themes_the_pane) {
    // At scale 2 the frame logged below is twice the scale-1 frame 72,0 1208x800: 144,0 2416x1600.
    shell.set_scale_factor("main", 2.0);

    show_view(shell, "slack");

    // A first switch creates the pane, registers its bridge and only then shows, focuses and
    // places it.
    EXPECT_THAT(new_lines(), ElementsAre("show_view: slack", "pane created: pane-slack",
                                         "bridge registered: pane-slack profile=slack ipc=userMessage",
                                         "apply_view slack: show pane-slack -> ok, focus -> ok, frame 144,0 2416x1600"));
    EXPECT_TRUE(visible("pane-slack"));
    EXPECT_TRUE(shell.webview("pane-slack")->focused);
    const auto scripts = shell.evaluated_scripts("pane-slack");
    // Exactly two scripts on first show, sweep before theme; a third evaluation or a swapped order
    // fails here.
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(scripts[0], SLACK_SWEEP);
    EXPECT_THAT(scripts[1], StartsWith(SLACK_THEME_PUSH));
    EXPECT_EQ(active_view(shell), "slack");
    EXPECT_EQ(surface_label(shell), "pane-slack");
    // Switching to slack never asks main for its mode; only teams does.
    EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), 0u);
}

TEST_F(ViewSwitchingTest, muse_while_slack_is_shown_shows_muse_before_hiding_slack) {
    show_view(shell, "slack");
    new_lines();

    show_view(shell, "muse");

    // When muse's pane is new, its show comes before slack's hide in the log; switching back below
    // to the existing slack pane logs the hide of muse first and creates nothing.
    EXPECT_THAT(new_lines(), ElementsAre("show_view: muse", "pane created: pane-muse",
                                         "bridge registered: pane-muse profile=claude ipc=userMessage",
                                         "apply_view muse: show pane-muse -> ok, focus -> ok, frame 72,0 1208x800",
                                         "apply_view muse: hide pane-slack -> ok"));
    EXPECT_TRUE(visible("pane-muse"));
    EXPECT_FALSE(visible("pane-slack"));
    // Muse gets neither the sweep nor a sheet.
    EXPECT_THAT(shell.evaluated_scripts("pane-muse"), IsEmpty());
    EXPECT_EQ(surface_label(shell), "pane-muse");

    show_view(shell, "slack");
    EXPECT_THAT(new_lines(), ElementsAre("show_view: slack", "apply_view slack: hide pane-muse -> ok",
                                         "apply_view slack: show pane-slack -> ok, focus -> ok, frame 72,0 1208x800"));
}

TEST_F(ViewSwitchingTest, teams_hides_both_panes_repaints_and_asks_for_the_mode_now_and_after_1200_ms) {
    show_view(shell, "slack");
    show_view(shell, "muse");
    new_lines();

    // Three teams switches 100 ms apart, leaving the fake clock at 300 ms after the first.
    for (int i = 0; i < 3; ++i) {
        show_view(shell, "teams");
        shell.advance_clock(100ms);
    }

    const auto lines = new_lines();
    // Twelve lines: each switch logs show_view, the two hides and a chrome paint.
    ASSERT_EQ(lines.size(), 12u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lines[4 * i], "show_view: teams");
        EXPECT_EQ(lines[4 * i + 1], "apply_view teams: hide pane-muse -> ok");
        EXPECT_EQ(lines[4 * i + 2], "apply_view teams: hide pane-slack -> ok");
        EXPECT_THAT(lines[4 * i + 3], StartsWith("chrome paint: "));
    }
    EXPECT_FALSE(visible("pane-muse"));
    EXPECT_FALSE(visible("pane-slack"));
    // Each switch asks once at once, so three requests before any delay runs out.
    EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), 3u);
    // 1200 ms after the first switch; the others follow 100 ms apart.
    shell.advance_clock(899ms);
    EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), 3u);
    shell.advance_clock(1ms);
    EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), 4u);
    shell.advance_clock(200ms);
    // At 1400 ms the requests due at 1300 and 1400 ms have both run: 4 + 2 = 6.
    EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), 6u);
    EXPECT_EQ(surface_label(shell), "main");
}

TEST_F(ViewSwitchingTest, without_main_the_switch_is_stored_and_the_mode_requests_are_skipped) {
    // With main gone the view is still recorded, no pane is built, and the delayed request is
    // skipped rather than held for a later main.
    ASSERT_TRUE(shell.destroy_window("main").ok());
    show_view(shell, "slack");
    show_view(shell, "teams");
    // Two seconds passes the 1200 ms delay, so a pending request would have run by now.
    shell.advance_clock(2s);
    EXPECT_EQ(active_view(shell), "teams");
    EXPECT_FALSE(shell.webview_exists("pane-slack"));
    ASSERT_TRUE(build_main_window(shell).ok());
    // The rebuilt main window has seen no mode request, so none was replayed on it.
    EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), 0u);
}

TEST_F(ViewSwitchingTest, names_other_than_the_three_views_are_kept_and_show_the_teams_page_without_its_extras) {
    struct Case {
        const char* view;
        const char* active;
    };
    // "Slack" differs in case from a view and is kept as given; the empty name leaves the active
    // view as teams.
    for (const Case test : {Case{"Slack", "Slack"}, Case{"", "teams"}}) {
        SCOPED_TRACE(test.view);
        show_view(shell, "slack");
        show_view(shell, "muse");
        // Reshowing both panes and letting two seconds pass makes any delayed request from an
        // earlier case run before the count is read.
        shell.advance_clock(2s);
        new_lines();
        const std::size_t asked = count_of("main", FORCE_MODE_REPORT);

        show_view(shell, test.view);
        shell.advance_clock(2s);

        // Unknown names only hide the panes: no chrome paint, no mode request.
        EXPECT_THAT(new_lines(), ElementsAre("show_view: " + std::string(test.view),
                                             "apply_view " + std::string(test.view) + ": hide pane-muse -> ok",
                                             "apply_view " + std::string(test.view) + ": hide pane-slack -> ok"));
        EXPECT_EQ(count_of("main", FORCE_MODE_REPORT), asked);
        EXPECT_EQ(active_view(shell), test.active);
        EXPECT_EQ(surface_label(shell), "main");
    }
}

TEST_F(ViewSwitchingTest, failures_are_written_into_the_apply_line) {
    show_view(shell, "slack");
    // Failures are injected after slack is shown, so only the muse switch meets them.
    shell.inject_failure("hide_webview", "pane-slack");
    shell.inject_failure("show_webview", "pane-muse");
    shell.inject_failure("webview_position", "pane-muse");
    new_lines();

    show_view(shell, "muse");

    // A failed step writes its error into the apply line and the remaining steps still run; a
    // failed position read prints the frame as unknown.
    EXPECT_THAT(new_lines(), ElementsAre("show_view: muse", "pane created: pane-muse",
                                         "bridge registered: pane-muse profile=claude ipc=userMessage",
                                         "apply_view muse: show pane-muse -> ERR injected failure, focus -> ok, "
                                         "frame unknown",
                                         "apply_view muse: hide pane-slack -> ERR injected failure"));
}

TEST_F(ViewSwitchingTest, a_pane_that_cannot_be_built_still_switches_and_is_tried_again) {
    shell.inject_failure("add_child_webview", "pane-slack");
    show_view(shell, "slack");
    // A failed creation logs no bridge or apply line, yet the view and surface still switch.
    EXPECT_THAT(new_lines(), ElementsAre("show_view: slack", "pane create FAILED: pane-slack: injected failure"));
    EXPECT_EQ(active_view(shell), "slack");
    EXPECT_EQ(surface_label(shell), "pane-slack");
    EXPECT_FALSE(shell.webview_exists("pane-slack"));

    shell.clear_failures();
    // Regaining main focus reapplies the view, which tries to build the missing pane again.
    shell.fire_window_event("main", window_shell::window_event::Focused{true});
    EXPECT_TRUE(shell.webview_exists("pane-slack"));
    EXPECT_TRUE(visible("pane-slack"));
}

TEST_F(ViewSwitchingTest, main_regaining_focus_shows_the_pane_again_without_sweep_or_sheet) {
    show_view(shell, "muse");
    show_view(shell, "slack");
    // Hiding and moving the pane behind the code's back, so the focus event must undo both.
    ASSERT_TRUE(shell.hide_webview("pane-slack").ok());
    ASSERT_TRUE(shell.set_webview_position("pane-slack", {0, 0}).ok());
    const std::size_t scripts = shell.evaluated_scripts("pane-slack").size();
    new_lines();

    shell.fire_window_event("main", window_shell::window_event::Focused{true});

    // Reapplying hides the other pane, shows and focuses this one and puts back its frame, without
    // evaluating any script again.
    EXPECT_THAT(new_lines(), ElementsAre("main window focus: gained", "apply_view slack: hide pane-muse -> ok",
                                         "apply_view slack: show pane-slack -> ok, focus -> ok, frame 72,0 1208x800"));
    EXPECT_TRUE(visible("pane-slack"));
    EXPECT_TRUE(shell.webview("pane-slack")->focused);
    EXPECT_EQ(shell.evaluated_scripts("pane-slack").size(), scripts);

    shell.fire_window_event("main", window_shell::window_event::Focused{false});
    // Losing focus only logs; nothing is hidden.
    EXPECT_THAT(new_lines(), ElementsAre("main window focus: lost"));
}

TEST_F(ViewSwitchingTest, a_rebuilt_main_window_gets_the_pane_of_the_current_view_again) {
    show_view(shell, "slack");
    // The fake then reports main as not visible after it is shown, which is what show_main
    // responds to below.
    shell.set_window_visible_after_show("main", false);

    show_main(shell);

    ASSERT_TRUE(shell.webview_exists("pane-slack"));
    EXPECT_EQ(shell.window_of_webview("pane-slack"), "main");
    EXPECT_TRUE(visible("pane-slack"));
    // The last log line shows the pane shown, focused and framed as on a normal switch.
    EXPECT_THAT(new_lines().back(), "apply_view slack: show pane-slack -> ok, focus -> ok, frame 72,0 1208x800");
}

TEST_F(ViewSwitchingTest, the_surface_is_a_focused_child_window_whatever_the_view) {
    testing::open_webview_window(shell, "copilot", "https://m365.cloud.microsoft/");
    show_view(shell, "slack");
    // A focused child window names the surface whatever the active view is, teams included.
    shell.set_focused_window("copilot");
    EXPECT_EQ(surface_label(shell), "copilot");
    show_view(shell, "teams");
    EXPECT_EQ(surface_label(shell), "copilot");

    // A main window that holds no pane never counts as a child window.
    FakeShell bare;
    ASSERT_TRUE(build_main_window(bare).ok());
    bare.set_focused_window("main");
    EXPECT_EQ(surface_label(bare), "main");
    show_view(bare, "muse");
    EXPECT_EQ(surface_label(bare), "pane-muse");
}

TEST_F(ViewSwitchingTest, the_surface_names_the_pane_of_the_view_even_before_it_exists) {
    // Setting the view directly under its mutex skips show_view, so no pane is built.
    ActiveView& active = view_state(shell).active;
    {
        std::lock_guard lock(active.mutex);
        active.current = ViewName("slack");
    }
    EXPECT_FALSE(shell.webview_exists("pane-slack"));
    // The surface label comes from the view name alone, "slack" giving "pane-slack".
    EXPECT_EQ(surface_label(shell), "pane-slack");
}

TEST_F(ViewSwitchingTest, page_commands_switch_through_the_application_admission) {
    // Shares the fixture's data directory, so both shells log into the same file.
    FakeShell app(testing::with_application_admission(testing::with_data_dir(data_dir)));
    ASSERT_TRUE(build_main_window(app).ok());
    app.set_current_url("main", "https://teams.microsoft.com/v2/");

    EXPECT_TRUE(app.page_call("main", "tavlin_open_muse", nlohmann::json::object()).resolved);
    EXPECT_EQ(active_view(app), "muse");
    EXPECT_TRUE(app.page_call("main", "tavlin_show_view", nlohmann::json{{"view", "teams"}}).resolved);
    EXPECT_EQ(active_view(app), "teams");
    // A show_view call without "view" is not resolved and leaves the view as it was.
    const auto missing = app.page_call("main", "tavlin_show_view", nlohmann::json::object());
    EXPECT_FALSE(missing.resolved);
    EXPECT_EQ(active_view(app), "teams");
}

// A page cannot even send such a text (its call is refused past 4 KiB of
// arguments); the handler, called as the plain function it is, still keeps
// no more than 65,536 characters of what it is given, and its log lines
// hold the first 100.
TEST_F(ViewSwitchingTest, a_page_view_text_is_kept_to_65536_characters_and_logged_to_100) {
    FakeShell app(testing::with_application_admission(testing::with_data_dir(data_dir)));
    ASSERT_TRUE(build_main_window(app).ok());
    app.set_current_url("main", "https://teams.microsoft.com/v2/");
    std::string long_view;
    // 70,000 characters are 140,000 bytes, far above the 4 KiB argument limit.
    for (int i = 0; i < 70'000; ++i) long_view += "\u00e9";  // two bytes, one character
    std::string kept;
    // 65,536 characters, 131,072 bytes: the length counts characters, not bytes.
    for (int i = 0; i < 65'536; ++i) kept += "\u00e9";

    const auto refused = app.page_call("main", "tavlin_show_view", nlohmann::json{{"view", long_view}});
    EXPECT_FALSE(refused.resolved);
    EXPECT_EQ(refused.error, "command tavlin_show_view refused: its arguments exceed 4 KiB");
    // The refused call stored nothing.
    EXPECT_NE(active_view(app), kept);

    // The fixture's mark counted the fixture shell's lines; resetting it here skips what this
    // shell logged while building.
    mark = log().size();
    // Called directly, so the argument limit of page calls does not apply.
    tavlin_show_view(app, long_view);
    EXPECT_EQ(active_view(app), kept);
    const auto lines = new_lines();
    ASSERT_FALSE(lines.empty());
    std::string logged;
    for (int i = 0; i < 100; ++i) logged += "\u00e9";
    EXPECT_EQ(lines.front(), "show_view: " + logged);
}

}  // namespace
}  // namespace tavlin
