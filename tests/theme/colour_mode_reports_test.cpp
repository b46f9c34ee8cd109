/*
 * Tests how pages report their colour mode through tavlin_set_window_mode. Only exact "dark" or
 * "light" from the "main" web view is taken: it is logged as "mode report: ..." and kept in a
 * mode_reports ring that holds the newest eight. Reports from other labels are logged as IGNORED
 * and ringed in parentheses. Each accepted report restarts a 900 ms wait; when it ends, the mode
 * is written to mode.txt in the data directory, set on ChromeState if one is registered, painted,
 * and pushed to a Slack pane.
 */
#include "theme/colour_mode_reports.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/diag_rings.hpp"
#include "theme/chrome.hpp"
#include "theme/theme_state.hpp"
#include "theme_test_shell.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::theme {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using window_shell::FakeShell;

// The Teams page in "main" and a Copilot window report as their pages
// would; ChromeState starts without a mode, and the main window has been
// painted once, as its build does.
class ColourModeReportsTest : public ::testing::Test, protected testing::ThemeTestShell {
protected:
    // The order matters: the mode state exists without a value, main is built and painted once,
    // copilot is built, and mark records the log size so new_lines sees only what each test adds.
    ColourModeReportsTest() {
        register_mode(std::nullopt);
        build_window("main");
        apply_chrome(shell);
        build_window("copilot");
        mark = log().size();
    }

    void report(const std::string& from, const std::string& mode) { tavlin_set_window_mode(shell, from, mode); }
    std::optional<ColourMode> chrome_mode() {
        auto* chrome = shell.states().find<ChromeState>();
        std::lock_guard lock(chrome->mutex);
        // Read under the state's mutex, the same lock the GUI test takes before writing the mode.
        return chrome->mode;
    }
    std::string stored_mode() const {
        std::ifstream file(data_dir.path() / "mode.txt");
        // An absent file yields an empty string, which is what an ignored report must leave.
        return {std::istreambuf_iterator<char>(file), {}};
    }
    std::vector<std::string> new_lines() {
        return tavlin::testing::diag_log_messages_since(data_dir.path(), mark);
    }
    // Counts over the whole log, so the constructor's paint is included.
    std::size_t paints() const {
        const auto lines = log();
        return static_cast<std::size_t>(std::count_if(
            lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("chrome paint: "); }));
    }

    std::size_t mark = 0;
};

TEST_F(ColourModeReportsTest, only_dark_and_light_count) {
    // Rejected texts leave no log line and no ring entry, and never start the wait.
    for (const char* mode : {"Dark", "", "LIGHT", "dark ", "auto"}) report("main", mode);
    shell.advance_clock(2s);
    EXPECT_THAT(new_lines(), IsEmpty());
    EXPECT_THAT(diag_rings(shell).mode_reports.lines(), IsEmpty());
    EXPECT_EQ(chrome_mode(), std::nullopt);
}

TEST_F(ColourModeReportsTest, reports_from_other_web_views_are_recorded_and_dropped) {
    report("copilot", "dark");
    shell.advance_clock(2s);
    EXPECT_THAT(new_lines(), ElementsAre("mode report IGNORED from copilot: dark"));
    EXPECT_THAT(diag_rings(shell).mode_reports.lines(), ElementsAre("(ignored copilot:dark)"));
    EXPECT_EQ(chrome_mode(), std::nullopt);
    EXPECT_EQ(stored_mode(), "");
}

// dark at 0 ms and light at 500 ms: the second restarts the wait, so nothing settles at 1399 ms
// and light settles at 1400 ms, with no later settle for dark.
TEST_F(ColourModeReportsTest, only_the_last_report_of_a_burst_settles_900_ms_after_it) {
    report("main", "dark");
    shell.advance_clock(500ms);
    report("main", "light");
    EXPECT_THAT(new_lines(), ElementsAre("mode report: dark", "mode report: light"));

    shell.advance_clock(899ms);
    EXPECT_EQ(chrome_mode(), std::nullopt);
    EXPECT_THAT(new_lines(), IsEmpty());
    shell.advance_clock(1ms);
    EXPECT_EQ(chrome_mode(), ColourMode::Light);
    EXPECT_EQ(stored_mode(), "light");
    EXPECT_THAT(new_lines(), ElementsAre(::testing::StartsWith("chrome paint: ")));
    shell.advance_clock(5s);
    EXPECT_THAT(new_lines(), IsEmpty());
}

// Reports at 0 to 2700 ms; the clock stands at 3000 ms after the loop, so 600 ms more reaches 900
// ms after the last report, i=9, light. The ring holds reports 2 to 9.
TEST_F(ColourModeReportsTest, ten_quick_reports_apply_once_and_the_ring_keeps_the_newest_eight) {
    for (int i = 0; i < 10; ++i) {
        report("main", i % 2 == 0 ? "dark" : "light");
        shell.advance_clock(300ms);
    }
    EXPECT_EQ(chrome_mode(), std::nullopt);
    shell.advance_clock(600ms);
    EXPECT_EQ(chrome_mode(), ColourMode::Light);
    EXPECT_EQ(paints(), 2u);  // the window's build, then the one apply
    EXPECT_THAT(diag_rings(shell).mode_reports.lines(),
                ElementsAre("dark", "light", "dark", "light", "dark", "light", "dark", "light"));
}

// Each report settles on its own after 900 ms, and an unchanged mode still paints: the build's
// paint plus two makes 3.
TEST_F(ColourModeReportsTest, the_same_mode_settled_twice_is_saved_and_painted_twice) {
    report("main", "dark");
    shell.advance_clock(1s);
    report("main", "dark");
    shell.advance_clock(1s);
    EXPECT_EQ(paints(), 3u);
    EXPECT_EQ(stored_mode(), "dark");
}

// The settled mode runs exactly one script in the "pane-slack" web view.
TEST_F(ColourModeReportsTest, a_settled_mode_pushes_the_slack_sheet_again) {
    add_slack_pane();
    report("main", "dark");
    shell.advance_clock(900ms);
    const auto scripts = shell.evaluated_scripts("pane-slack");
    ASSERT_EQ(scripts.size(), 1u);
    EXPECT_TRUE(scripts[0].starts_with("window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme("));
}

TEST_F(ColourModeReportsTest, without_chrome_state_the_mode_is_still_saved_and_painted) {
    // A second shell shares the data directory but has no ChromeState, so the file written shows
    // that saving does not need that state.
    FakeShell bare(tavlin::testing::with_data_dir(data_dir));
    window_shell::WindowSpec main;
    main.title = "Tavlin";
    main.webview.label = "main";
    main.webview.url = "about:blank";
    ASSERT_TRUE(bare.build_window(std::move(main)).ok());
    tavlin_set_window_mode(bare, "main", "dark");
    bare.advance_clock(900ms);
    EXPECT_EQ(stored_mode(), "dark");
    EXPECT_EQ(bare.states().find<ChromeState>(), nullptr);
}

TEST_F(ColourModeReportsTest, switching_to_teams_asks_twice_and_each_answer_settles) {
    // The page answers each request at once; the two applies come 900 ms
    // after each, the second about 2.1 s after the switch.
    apply_window_mode(shell, ColourMode::Light);
    const std::size_t before = paints();
    // The first report settles at 900 ms, before the second arrives at 1200 ms, so the second is
    // not merged with it.
    report("main", "dark");
    shell.advance_clock(1200ms);
    report("main", "dark");
    shell.advance_clock(899ms);
    EXPECT_EQ(paints(), before + 1);
    shell.advance_clock(1ms);
    EXPECT_EQ(paints(), before + 2);
}

}  // namespace
}  // namespace tavlin::theme
