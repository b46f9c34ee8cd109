/*
 * Tests setup_app and the start-up wiring against a FakeShell. The log starts with the banner
 * before the main window is built. A missing page-call transport is reported on standard error, in
 * the log and as a single notice, and chrome state comes from the stored mode file. The tray menu
 * and reopen events show the window or quit the application. With the fake clock, the tests check
 * a repeating title poll that evaluates POLL_SCRIPT in main every 3000 ms, skips a missing or
 * failing main web view without logging, and stops once its next tick cannot be armed. Failures
 * injected into named shell operations make setup_app return an error.
 */
#include "shell/startup.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "common/diag_log.hpp"
#include "common/diag_rings.hpp"
#include "manifest/window_icon.hpp"
#include "shell/menu_events.hpp"
#include "theme/theme_state.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using window_shell::FakeShell;
using window_shell::MouseButton;
using window_shell::MouseButtonState;
using window_shell::TrayEvent;
using window_shell::TrayEventKind;
using namespace std::chrono_literals;

// The script each poll tick evaluates in main; poll_requests counts only exact matches of this
// text, so other scripts are not counted.
constexpr char POLL_SCRIPT[] = "window.__tavlinReportTitle && window.__tavlinReportTitle()";

class StartupTest : public ::testing::Test {
protected:
    // options reads data_dir, which is declared before shell and so is initialised before this
    // call.
    StartupTest() : shell(options(data_dir)) {}

    static FakeShell::Options options(const testing::TemporaryDataDir& dir) {
        FakeShell::Options options = testing::with_data_dir(dir);
        // The tray test later compares the tray's icon with this same manifest::window_icon().
        options.window_icon = manifest::window_icon();
        return options;
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    std::size_t poll_requests() const {
        // Returns zero when there is no main web view, as after main is destroyed, instead of
        // asking the shell for its scripts.
        if (shell.webview("main") == nullptr) return 0;
        const auto scripts = shell.evaluated_scripts("main");
        return static_cast<std::size_t>(std::count(scripts.begin(), scripts.end(), POLL_SCRIPT));
    }

    // A close request hides main rather than destroying it; the tray and reopen tests need a
    // hidden window they can show again.
    void hide_main() {
        shell.request_close("main");
        ASSERT_FALSE(shell.window("main")->visible);
    }

    void tray_event(TrayEvent event) {
        // Fails the test if setup created no tray, before the event is dispatched.
        ASSERT_TRUE(shell.tray().has_value());
        shell.tray()->on_event(event);
    }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
};

TEST_F(StartupTest, setup_starts_the_log_before_building_the_main_window) {
    ASSERT_TRUE(setup_app(shell).ok());
    // The order is checked: the banner, the bridge line with the userMessage transport, the chrome
    // paint line, and the window built last.
    EXPECT_THAT(log(),
                ElementsAre(testing::start_banner(), "bridge registered: main profile=teams ipc=userMessage",
                            StartsWith("chrome paint: "), "window built"));
    ASSERT_NE(shell.window("main"), nullptr);
    EXPECT_TRUE(shell.window("main")->visible);
}

// A shell whose pages cannot call the application (its engine extension is
// missing) says so at start-up, on standard error and in the log, right
// after the banner.
TEST(StartupPageCalls, a_shell_without_page_calls_is_reported_on_stderr_and_in_the_log) {
    testing::TemporaryDataDir dir;
    FakeShell::Options options = testing::with_data_dir(dir);
    // Setting this text makes the fake shell report page calls as unavailable, with this text as
    // the reason.
    options.page_calls_unavailable = "page calls unavailable: the extension is missing";
    FakeShell shell(options);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(setup_app(shell).ok());
    // On standard error the reason gets the program name as a prefix and ends with a newline.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tavlin: page calls unavailable: the extension is missing\n");
    const auto log = testing::diag_log_messages(dir.path());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], testing::start_banner());
    // The reason is the second log line, directly after the banner.
    EXPECT_EQ(log[1], "page calls unavailable: the extension is missing");
}

// The folders searched are the user's, and a folder's name may hold any
// byte: the log line and standard error hold them escaped, on one line.
TEST(StartupPageCalls, the_folders_searched_reach_the_log_escaped) {
    testing::TemporaryDataDir dir;
    FakeShell::Options options = testing::with_data_dir(dir);
    // The reason holds a line break and other control bytes; the expected texts below show each of
    // them escaped, so the whole reason stays on one line.
    options.page_calls_unavailable =
        "page calls unavailable: the web process extension libtavlin-page-transport.so is missing (looked in "
        "/opt/x\n[1700000000] === tavlin start v0.1.43 ===\x1B[2J\a\xFF/web-extensions)";
    FakeShell shell(options);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(setup_app(shell).ok());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "tavlin: page calls unavailable: the web process extension libtavlin-page-transport.so is missing "
              "(looked in /opt/x\\n[1700000000] === tavlin start v0.1.43 ===\\u{1b}[2J\\u{7}\xEF\xBF\xBD"
              "/web-extensions)\n");
    const auto log = testing::diag_log_messages(dir.path());
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0], testing::start_banner());
    EXPECT_EQ(log[1],
              "page calls unavailable: the web process extension libtavlin-page-transport.so is missing (looked in "
              "/opt/x\\n[1700000000] === tavlin start v0.1.43 ===\\u{1b}[2J\\u{7}\xEF\xBF\xBD/web-extensions)");
    // Without page calls, the bridge line reports ipc=none instead of userMessage.
    EXPECT_EQ(log[2], "bridge registered: main profile=teams ipc=none");
}

// The user, who reads no standard error, is told in the main window; the
// web views' lines name no transport.
TEST(StartupPageCalls, a_shell_without_page_calls_shows_one_notice_and_registers_no_transport) {
    testing::TemporaryDataDir dir;
    FakeShell::Options options = testing::with_data_dir(dir);
    const std::string problem =
        "page calls unavailable: the web process extension libtavlin-page-transport.so is missing (looked in "
        "/opt/x/web-extensions, /opt/lib/tavlin/web-extensions)";
    options.page_calls_unavailable = problem;
    FakeShell shell(options);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(setup_app(shell).ok());
    (void)::testing::internal::GetCapturedStderr();
    ASSERT_NE(shell.window("main"), nullptr);
    // Exactly one notice: the reason, preceded by what stops working without page calls.
    ASSERT_EQ(shell.window("main")->notices.size(), 1u);
    const std::string& notice = shell.window("main")->notices[0];
    EXPECT_EQ(notice,
              "Themes, the unread badge and the buttons Tavlin adds to pages do not work, and dropped and attached "
              "files are not delivered: page calls unavailable: the web process extension libtavlin-page-transport.so "
              "is missing (looked in /opt/x/web-extensions, /opt/lib/tavlin/web-extensions)");
    EXPECT_TRUE(shell.window("main")->visible);
    const auto log = testing::diag_log_messages(dir.path());
    EXPECT_THAT(log, ::testing::Contains("bridge registered: main profile=teams ipc=none"));
    EXPECT_THAT(log, ::testing::Not(::testing::Contains(::testing::HasSubstr("ipc=userMessage"))));
}

TEST_F(StartupTest, a_shell_with_page_calls_shows_no_notice) {
    ASSERT_TRUE(setup_app(shell).ok());
    // With the default options, page calls are available and no notice is added.
    EXPECT_TRUE(shell.window("main")->notices.empty());
}

TEST_F(StartupTest, setup_registers_chrome_state_without_a_mode) {
    ASSERT_TRUE(setup_app(shell).ok());
    auto* chrome = shell.states().find<ChromeState>();
    ASSERT_NE(chrome, nullptr);
    std::lock_guard lock(chrome->mutex);
    // With no mode file in the data directory, the mode stays unset.
    EXPECT_EQ(chrome->mode, std::nullopt);
}

TEST_F(StartupTest, setup_takes_chrome_state_from_the_stored_mode) {
    // The stored text has a leading space and a trailing newline, and setup still reads it as
    // Dark.
    std::ofstream(data_dir.path() / "mode.txt") << " dark\n";
    ASSERT_TRUE(setup_app(shell).ok());
    auto* chrome = shell.states().find<ChromeState>();
    ASSERT_NE(chrome, nullptr);
    std::lock_guard lock(chrome->mutex);
    EXPECT_EQ(chrome->mode, theme::ColourMode::Dark);
}

// The tray as the user meets it: the application's icon, the menu's
// entries in order, and what choosing each one does. The tray hands a
// chosen item's event to the menu handler, as the menu bar does.
TEST_F(StartupTest, setup_creates_the_tray_whose_items_open_the_window_and_quit) {
    ASSERT_TRUE(setup_app(shell).ok());
    const auto& tray = shell.tray();
    ASSERT_TRUE(tray.has_value());
    EXPECT_EQ(tray->id, "tavlin-tray");
    // A left click is the icon's own; the menu opens on a right click.
    EXPECT_FALSE(tray->menu_on_left_click);
    ASSERT_TRUE(tray->icon.has_value());
    const auto window_icon = manifest::window_icon();
    EXPECT_EQ(tray->icon->width, window_icon.width);
    EXPECT_EQ(tray->icon->height, window_icon.height);
    // The icon's pixels must equal the window icon's exactly.
    EXPECT_TRUE(std::ranges::equal(tray->icon->rgba, window_icon.rgba));

    std::vector<std::string> shown;
    std::map<std::string, window_shell::MenuEvent> event_of;
    for (const auto& entry : tray->menu) {
        if (const auto* item = std::get_if<window_shell::MenuItem>(&entry)) {
            // Each item shows as its label, with (disabled) and the accelerator appended when
            // present, so the match below also asserts that all items are enabled and have no
            // accelerator.
            shown.push_back(item->label + (item->enabled ? "" : " (disabled)") +
                            (item->accelerator ? " " + *item->accelerator : ""));
            event_of[item->label] = window_shell::event_of(*item);
        } else {
            // Separators show as ---, and any other entry kind shows as other, which fails the
            // match.
            shown.push_back(std::holds_alternative<window_shell::Separator>(entry) ? "---" : "other");
        }
    }
    ASSERT_THAT(shown, ElementsAre("Open Tavlin", "---", "Quit"));

    hide_main();
    // Events from the tray go through the same handle_menu as events from the menu bar.
    handle_menu(shell, event_of["Open Tavlin"]);
    EXPECT_TRUE(shell.window("main")->visible);
    try {
        // The fake shell throws FakeExit to end the application; reaching the next line means Quit
        // did not exit.
        handle_menu(shell, event_of["Quit"]);
        ADD_FAILURE() << "Quit did not end the application";
    } catch (const window_shell::FakeExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
}

TEST_F(StartupTest, setup_fails_when_the_main_window_cannot_be_built) {
    // setup_app returns the injected error, creates no tray and logs only the banner, so the tray
    // is created after the window.
    shell.inject_failure("build_window");
    const Status status = setup_app(shell);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "injected failure");
    EXPECT_FALSE(shell.tray().has_value());
    EXPECT_THAT(log(), ElementsAre(testing::start_banner()));
}

TEST_F(StartupTest, setup_fails_when_the_tray_cannot_be_created) {
    shell.inject_failure("create_tray");
    EXPECT_FALSE(setup_app(shell).ok());
}

TEST_F(StartupTest, reopen_event_shows_the_hidden_window) {
    ASSERT_TRUE(setup_app(shell).ok());
    hide_main();
    const std::size_t first = log().size();

    handle_run_event(shell, window_shell::RunEvent::Reopen);

    EXPECT_TRUE(shell.window("main")->visible);
    const auto lines = log();
    EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()),
                ElementsAre("reopen event", "show_main: called", "show_main: window visible"));
    const auto ring = diag_rings(shell).lifecycle.lines();
    ASSERT_GE(ring.size(), 2u);
    // In the lifecycle ring, reopen event is second to last, so exactly one entry follows it.
    EXPECT_EQ(ring[ring.size() - 2], "reopen event");
}

TEST_F(StartupTest, reopen_event_while_visible_logs_and_shows_again) {
    ASSERT_TRUE(setup_app(shell).ok());
    handle_run_event(shell, window_shell::RunEvent::Reopen);
    handle_run_event(shell, window_shell::RunEvent::Reopen);
    const auto lines = log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "reopen event"), 2);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "show_main: window visible"), 2);
    // An already-visible window is shown again, logged each time, and left focused.
    EXPECT_TRUE(shell.window("main")->focused);
}

TEST_F(StartupTest, only_a_released_left_click_on_the_tray_shows_the_window) {
    ASSERT_TRUE(setup_app(shell).ok());
    hide_main();
    // Clicks other than a released left click, and every other event kind, leave main hidden.
    const TrayEvent ignored[] = {
        {TrayEventKind::Click, MouseButton::Left, MouseButtonState::Pressed},
        {TrayEventKind::Click, MouseButton::Right, MouseButtonState::Released},
        {TrayEventKind::Click, MouseButton::Middle, MouseButtonState::Released},
        {TrayEventKind::DoubleClick, MouseButton::Left, MouseButtonState::Released},
        {TrayEventKind::Enter, MouseButton::Left, MouseButtonState::Released},
        {TrayEventKind::Move, MouseButton::Left, MouseButtonState::Released},
        {TrayEventKind::Leave, MouseButton::Left, MouseButtonState::Released},
    };
    for (const TrayEvent& event : ignored) tray_event(event);
    EXPECT_FALSE(shell.window("main")->visible);
    // The last log line is still the hide, so the ignored events logged nothing.
    EXPECT_EQ(log().back(), "close requested -> hidden");

    tray_event({TrayEventKind::Click, MouseButton::Left, MouseButtonState::Released});
    EXPECT_TRUE(shell.window("main")->visible);
}

TEST_F(StartupTest, polls_the_title_every_three_seconds_from_start) {
    ASSERT_TRUE(setup_app(shell).ok());
    shell.run_posted();
    // No tick fires at start: after 2999 ms there is none, 1 ms more gives the first, and 6000 ms
    // more add two, for three.
    EXPECT_EQ(poll_requests(), 0u);
    shell.advance_clock(2999ms);
    EXPECT_EQ(poll_requests(), 0u);
    shell.advance_clock(1ms);
    EXPECT_EQ(poll_requests(), 1u);
    shell.advance_clock(6000ms);
    EXPECT_EQ(poll_requests(), 3u);
}

TEST_F(StartupTest, each_tick_evaluates_exactly_the_title_request_in_main_and_nothing_else) {
    ASSERT_TRUE(setup_app(shell).ok());
    shell.run_posted();
    std::map<std::string, std::vector<std::string>> before;
    for (const auto& label : shell.webview_labels()) before[label] = shell.evaluated_scripts(label);

    for (std::size_t tick = 1; tick <= 5; ++tick) {
        shell.advance_clock(3000ms);
        for (const auto& label : shell.webview_labels()) {
            std::vector<std::string> expected = before[label];
            // After tick n, main's list holds n more copies of POLL_SCRIPT, and every other web
            // view's list is unchanged.
            if (label == "main") expected.insert(expected.end(), tick, POLL_SCRIPT);
            EXPECT_EQ(shell.evaluated_scripts(label), expected) << label << " after tick " << tick;
        }
    }
}

TEST_F(StartupTest, ticks_leave_the_log_alone) {
    ASSERT_TRUE(setup_app(shell).ok());
    const auto lines = log();
    shell.advance_clock(30000ms);
    // 30000 ms at 3000 ms per tick gives 10 requests and no new log lines.
    EXPECT_EQ(poll_requests(), 10u);
    EXPECT_EQ(log(), lines);
}

TEST_F(StartupTest, setup_fails_when_the_title_poll_cannot_be_armed) {
    // The first tick is armed during setup, so a failing post_delayed makes setup_app fail.
    shell.inject_failure("post_delayed");
    const Status status = setup_app(shell);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().message, "injected failure");
}

TEST_F(StartupTest, title_poll_stops_when_its_next_tick_cannot_be_armed) {
    ASSERT_TRUE(setup_app(shell).ok());
    shell.advance_clock(6000ms);
    ASSERT_EQ(poll_requests(), 2u);

    // The tick already armed still asks; arming the one after it fails.
    shell.inject_failure("post_delayed");
    shell.advance_clock(3000ms);
    EXPECT_EQ(poll_requests(), 3u);
    // The poll logs why it stopped.
    EXPECT_EQ(log().back(), "title poll stopped: injected failure");

    // The shell would arm timers again, but nothing is left to arm them.
    shell.clear_failures();
    const auto lines = log();
    shell.advance_clock(60000ms);
    // The count stays at 3 after 60000 ms, because nothing re-arms a broken chain.
    EXPECT_EQ(poll_requests(), 3u);
    EXPECT_EQ(log(), lines);
}

TEST_F(StartupTest, title_poll_goes_on_after_failed_requests) {
    ASSERT_TRUE(setup_app(shell).ok());
    const auto lines = log();
    // Failed evaluations in main are neither counted nor logged, and each tick still arms the
    // next.
    shell.inject_failure("evaluate_script", "main");
    shell.advance_clock(9000ms);
    EXPECT_EQ(poll_requests(), 0u);

    shell.clear_failures();
    shell.advance_clock(3000ms);
    EXPECT_EQ(poll_requests(), 1u);
    EXPECT_EQ(log(), lines);
}

TEST_F(StartupTest, title_poll_skips_ticks_without_a_main_web_view_and_reaches_a_rebuilt_one) {
    ASSERT_TRUE(setup_app(shell).ok());
    // With main destroyed, ticks find no web view and log nothing.
    ASSERT_TRUE(shell.destroy_window("main").ok());
    const auto lines_before = log();

    shell.advance_clock(9000ms);
    EXPECT_EQ(log(), lines_before);

    // Reopen rebuilds main, and the next tick reaches the new web view, so the poll finds main by
    // its label on each tick.
    handle_run_event(shell, window_shell::RunEvent::Reopen);
    ASSERT_NE(shell.webview("main"), nullptr);
    EXPECT_EQ(poll_requests(), 0u);
    shell.advance_clock(3000ms);
    EXPECT_EQ(poll_requests(), 1u);
}

}  // namespace
}  // namespace tavlin
