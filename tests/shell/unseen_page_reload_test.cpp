/*
 * Tests whether a page loads again by itself after its web process ends. reloads_by_itself is
 * checked directly against whether the page is on screen and when it last reloaded itself. The
 * application's ShellConfig, built from the app record, then gets reports_web_process_end against
 * a FakeShell whose main window holds two child panes. Each web view's reloads counter, after
 * posted work runs, shows whether a reload happened; the standing notice, the diagnostic log and
 * the badge are checked as well.
 */
#include "shell/unseen_page_reload.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "fake_webview_window.hpp"
#include "manifest/app_record.hpp"
#include "shell/entry.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A page on screen never reloads. An unseen page reloads if it never did before, or if its last
// reload was at least five minutes ago: 5min minus 1ms gives false, exactly 5min gives true.
TEST(UnseenPageReload, only_a_page_nobody_sees_loads_again_by_itself_and_not_again_within_five_minutes) {
    const Clock::time_point now = Clock::now();
    struct Row {
        const char* what;
        bool on_screen;
        std::optional<Clock::duration> last_ago;
        bool reloads;
    };
    const std::vector<Row> rows = {
        {"on screen, never before", true, std::nullopt, false},
        {"on screen, long ago", true, 1h, false},
        {"unseen, never before", false, std::nullopt, true},
        {"unseen, a moment ago", false, 1s, false},
        {"unseen, just under five minutes ago", false, 5min - 1ms, false},
        {"unseen, five minutes ago", false, 5min, true},
        {"unseen, an hour ago", false, 1h, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Turns the age into a time point before now; nullopt stays "never reloaded".
        const auto last = row.last_ago ? std::optional(now - *row.last_ago) : std::nullopt;
        EXPECT_EQ(reloads_by_itself(row.on_screen, last, now), row.reloads);
    }
}

// Main's window with both panes, the one named shown (none: Teams shown).
void open_main_with_panes(window_shell::FakeShell& shell, const char* shown_pane) {
    // Both panes sit at x 72 inside main. Every pane other than the named one is hidden, so with
    // nullptr both are hidden and Teams is what shows.
    testing::open_webview_window(shell, "main", "https://teams.example/");
    for (const std::string pane : {"pane-muse", "pane-slack"}) {
        window_shell::WebViewSpec spec;
        spec.label = pane;
        EXPECT_TRUE(shell.add_child_webview("main", std::move(spec), {72, 0}, {400, 300}).ok());
        const bool shown = shown_pane != nullptr && pane == shown_pane;
        if (!shown) {
            EXPECT_TRUE(shell.hide_webview(pane).ok());
        }
    }
}

// The end of a web process as the shell reports it, with the application's
// own configuration, against the fake backend.
class UnseenPageReloadApp : public ::testing::Test {
protected:
    // data_dir is declared before shell, so it already exists when with_data_dir reads it.
    UnseenPageReloadApp() : shell(testing::with_data_dir(data_dir)) {
        auto record = manifest::build_app_record();
        EXPECT_TRUE(record.ok());
        config = shell_config(record.value());
        open_main_with_panes(shell, nullptr);
    }

    // Runs posted work before reading so that a reload the report posts is counted; returns only
    // the new reloads.
    int reloads_after_end(const std::string& label) {
        const int before = shell.webview(label)->reloads;
        config.reports_web_process_end(shell, label, window_shell::WebProcessEnd::Crashed);
        shell.run_posted();
        return shell.webview(label)->reloads - before;
    }

    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell;
    window_shell::ShellConfig config;
};

// The first end while hidden reloads once. A second end within the guard leaves the page stopped
// with a notice labelled main, and the log line appears once. Copilot keeps its own guard, and a
// minimized window counts as not on screen.
TEST_F(UnseenPageReloadApp, teams_hidden_in_the_tray_or_minimized_loads_again_once_and_stays_stopped_if_it_ends_again) {
    ASSERT_TRUE(shell.hide_window("main").ok());
    EXPECT_EQ(reloads_after_end("main"), 1);
    // Ended again soon after: left stopped, with its notice, until asked.
    EXPECT_EQ(reloads_after_end("main"), 0);
    ASSERT_FALSE(shell.window("main")->standing_notices.empty());
    EXPECT_EQ(shell.window("main")->standing_notices.back().first, "main");
    const auto lines = testing::diag_log_messages(data_dir.path());
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "web process ended [main]: not on screen, loading it again"), 1);

    // A page of another window keeps a guard of its own.
    testing::open_webview_window(shell, "copilot", "https://copilot.example/");
    shell.set_window_minimized("copilot");
    EXPECT_EQ(reloads_after_end("copilot"), 1);
}

// Each row gets its own data dir and shell so that no guard carries over from an earlier row,
// while reusing the fixture's config. A pane that is not shown reloads even while Teams is shown.
TEST_F(UnseenPageReloadApp, a_page_on_screen_waits_for_the_user_and_a_pane_not_shown_loads_again) {
    struct Row {
        const char* what;
        const char* shown_pane;  // nullptr: Teams shown
        std::string ended;
        int reloads;
    };
    const std::vector<Row> rows = {
        {"Teams shown, Teams ended", nullptr, "main", 0},
        {"Teams shown, Slack pane ended", nullptr, "pane-slack", 1},
        {"Slack shown, Slack pane ended", "pane-slack", "pane-slack", 0},
        {"Slack shown, Teams ended", "pane-slack", "main", 1},
        {"Slack shown, Muse pane ended", "pane-slack", "pane-muse", 1},
        {"Muse shown, Muse pane ended", "pane-muse", "pane-muse", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        testing::TemporaryDataDir fresh_dir;
        window_shell::FakeShell fresh(testing::with_data_dir(fresh_dir));
        open_main_with_panes(fresh, row.shown_pane);
        const int before = fresh.webview(row.ended)->reloads;
        config.reports_web_process_end(fresh, row.ended, window_shell::WebProcessEnd::Crashed);
        fresh.run_posted();
        EXPECT_EQ(fresh.webview(row.ended)->reloads - before, row.reloads);
    }
}

// A pane's end leaves the badge at 7. Main's end clears it without run_posted, so the clearing
// happens within the report itself.
TEST_F(UnseenPageReloadApp, the_badge_shows_no_count_while_teams_has_no_page_and_the_next_report_sets_it_again) {
    ASSERT_TRUE(shell.set_badge("main", 7).ok());
    config.reports_web_process_end(shell, "pane-slack", window_shell::WebProcessEnd::Crashed);
    EXPECT_EQ(shell.badge(), std::optional<std::int64_t>(7));
    config.reports_web_process_end(shell, "main", window_shell::WebProcessEnd::Crashed);
    EXPECT_EQ(shell.badge(), std::nullopt);
}

}  // namespace
}  // namespace tavlin
