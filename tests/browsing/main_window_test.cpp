/*
 * Tests build_main_window and show_main against FakeShell. They check the main window's settings,
 * that a close request hides the window, the paths show_main takes to rebuild it, and how
 * navigations in the main web view are loaded, handed to the browser or refused. Each test gets a
 * fresh temporary data dir, and the fixture reads the diagnostic log back from it. Most tests note
 * the log size before an action so that only the lines written afterwards are compared. Deferred
 * work, such as the Safe Links dismissal, is queued on the fake shell and runs only when
 * run_posted is called.
 */
#include "browsing/main_window.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <string>
#include <vector>

#include "browsing/safelinks.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/diag_log.hpp"
#include "common/diag_rings.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using window_shell::FakeShell;

// A Safe Links interstitial address. Setting it as the main web view's current address makes the
// next refused navigation queue a dismissal.
constexpr char SAFELINKS_PAGE[] =
    "https://nam12.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.org%2F&data=05";

// Every test gets its own data dir and a FakeShell built on it, so logs and rings never carry over
// between tests.
class MainWindowTest : public ::testing::Test {
protected:
    // The shell is built with data_dir, which is already constructed here because it is declared
    // before shell.
    MainWindowTest() : shell(testing::with_data_dir(data_dir)) {}

    // Re-reads the whole diagnostic log on every call, so a size taken earlier can serve as the
    // starting point for log_since.
    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    // The lines the run logged from the given one on.
    std::vector<std::string> log_since(std::size_t first) const {
        auto lines = log();
        // The start is clamped to the size, so a start past the end yields an empty list instead
        // of an invalid iterator. For example, with 5 lines and first = 7, min gives 5 and the
        // result is empty.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(first, lines.size())), lines.end()};
    }

    // Keeps only the last count lines of the lifecycle ring. For example, with 3 lines and count
    // 2, the first line is erased.
    std::vector<std::string> lifecycle_tail(std::size_t count) const {
        auto lines = diag_rings(shell).lifecycle.lines();
        if (lines.size() > count) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(count));
        return lines;
    }

    // show_main's path line, then a new main window on the Teams web client,
    // shown and focused.
    void expect_rebuilt_after(std::size_t first, const std::string& path_line) const {
        const auto* window = shell.window("main");
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->visible);
        EXPECT_TRUE(window->focused);
        ASSERT_NE(shell.webview("main"), nullptr);
        EXPECT_EQ(shell.webview("main")->url, "https://teams.microsoft.com/");
        // After the two show_main lines come exactly the three lines a fresh build writes, in the
        // same order as in builds_the_teams_window_with_its_settings.
        EXPECT_THAT(log_since(first), ElementsAre("show_main: called", path_line,
                                                  "bridge registered: main profile=teams ipc=userMessage",
                                                  StartsWith("chrome paint: "), "window built"));
    }

    // Counts the "back" steps taken by the main web view. Each one is a Safe Links dismissal that
    // has run.
    std::size_t history_backs() const {
        const auto& steps = shell.webview("main")->history_steps;
        return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), "back"));
    }

    // Must stay declared before shell: members are initialised in declaration order, and the
    // shell's constructor uses it.
    testing::TemporaryDataDir data_dir;
    FakeShell shell;
};

TEST_F(MainWindowTest, builds_the_teams_window_with_its_settings) {
    ASSERT_TRUE(build_main_window(shell).ok());

    const auto* window = shell.window("main");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title, "Tavlin");
    EXPECT_EQ(window->inner_size.width, 1280);
    EXPECT_EQ(window->inner_size.height, 800);
    ASSERT_TRUE(window->min_inner_size.has_value());
    EXPECT_EQ(window->min_inner_size->width, 800);
    EXPECT_EQ(window->min_inner_size->height, 600);
    EXPECT_TRUE(window->visible);

    const auto* webview = shell.webview("main");
    ASSERT_NE(webview, nullptr);
    EXPECT_EQ(webview->url, "https://teams.microsoft.com/");
    EXPECT_EQ(webview->user_agent, USER_AGENT);
    EXPECT_EQ(webview->user_agent.size(), 117u);
    EXPECT_EQ(webview->init_script, join_scripts(TeamsScriptSet));
    EXPECT_EQ(webview->file_drop, window_shell::FileDropHandling::Shell);

    // A successful build writes exactly these three lines. Only the prefix of the chrome paint
    // line is checked.
    EXPECT_THAT(log(), ElementsAre("bridge registered: main profile=teams ipc=userMessage",
                                   StartsWith("chrome paint: "), "window built"));
    EXPECT_THAT(lifecycle_tail(1), ElementsAre("window built"));
}

TEST_F(MainWindowTest, build_failure_returns_the_error_and_logs_nothing) {
    // Only the build_window step for the "main" label fails. The expected empty log means no line
    // at all, not even the bridge registration, is written when the build fails.
    shell.inject_failure("build_window", "main");
    const Status built = build_main_window(shell);
    ASSERT_FALSE(built.ok());
    EXPECT_EQ(built.error().message, "injected failure");
    EXPECT_EQ(shell.window("main"), nullptr);
    EXPECT_THAT(log(), IsEmpty());
}

TEST_F(MainWindowTest, close_request_hides_and_keeps_the_window) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // The window stays alive after a close request, and destroyed_windows stays empty, so
    // show_main can later show the same window again.
    shell.request_close("main");

    const auto* window = shell.window("main");
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->visible);
    EXPECT_THAT(shell.destroyed_windows(), IsEmpty());
    EXPECT_EQ(log().back(), "close requested -> hidden");
    EXPECT_THAT(lifecycle_tail(1), ElementsAre("close requested -> hidden"));
}

TEST_F(MainWindowTest, a_page_closing_the_main_window_is_ignored) {
    ASSERT_TRUE(build_main_window(shell).ok());
    const std::size_t first = log().size();
    // A close that comes from the page leaves the window visible and writes no log line.
    shell.fire_page_close("main");
    ASSERT_NE(shell.window("main"), nullptr);
    EXPECT_TRUE(shell.window("main")->visible);
    EXPECT_THAT(log_since(first), IsEmpty());
}

TEST_F(MainWindowTest, logs_focus_gained_and_lost) {
    ASSERT_TRUE(build_main_window(shell).ok());
    const std::size_t first = log().size();
    shell.fire_window_event("main", window_shell::window_event::Focused{true});
    shell.fire_window_event("main", window_shell::window_event::Focused{false});
    EXPECT_THAT(log_since(first), ElementsAre("main window focus: gained", "main window focus: lost"));
}

TEST_F(MainWindowTest, show_main_shows_a_hidden_window_again) {
    ASSERT_TRUE(build_main_window(shell).ok());
    shell.request_close("main");
    const std::size_t first = log().size();

    // The window was only hidden, so show_main shows and focuses it without a rebuild. The log
    // then has "window visible" where a rebuild path line would be.
    show_main(shell);

    const auto* window = shell.window("main");
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->visible);
    EXPECT_TRUE(window->focused);
    EXPECT_FALSE(window->minimized);
    EXPECT_THAT(shell.destroyed_windows(), IsEmpty());
    EXPECT_THAT(log_since(first), ElementsAre("show_main: called", "show_main: window visible"));
    EXPECT_THAT(lifecycle_tail(1), ElementsAre("show_main: shown"));
}

TEST_F(MainWindowTest, show_main_rebuilds_a_missing_window) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // Destroying the window makes show_main take its missing-window branch.
    ASSERT_TRUE(shell.destroy_window("main").ok());
    const std::size_t first = log().size();

    show_main(shell);

    expect_rebuilt_after(first, "show_main: window missing -> rebuild");
    EXPECT_THAT(lifecycle_tail(2), ElementsAre("show_main: MISSING -> rebuilding", "window built"));
}

TEST_F(MainWindowTest, show_main_destroys_and_rebuilds_a_window_that_stays_invisible) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // Makes the fake report the window as still invisible after show. show_main then destroys it
    // and builds a new window under the same label.
    shell.set_window_visible_after_show("main", false);
    const std::size_t first = log().size();

    show_main(shell);

    // The old window is gone before the new one takes the label.
    EXPECT_THAT(shell.destroyed_windows(), ElementsAre("main"));
    expect_rebuilt_after(first, "show_main: NOT visible after show -> destroy + rebuild");
    EXPECT_THAT(lifecycle_tail(2), ElementsAre("show_main: invisible -> rebuilding", "window built"));
}

TEST_F(MainWindowTest, show_main_logs_a_failed_rebuild_and_goes_on_without_a_window) {
    ASSERT_TRUE(build_main_window(shell).ok());
    ASSERT_TRUE(shell.destroy_window("main").ok());
    // The rebuild fails, but show_main still returns. Its failure only appears as the last log
    // line.
    shell.inject_failure("build_window", "main");
    const std::size_t first = log().size();

    show_main(shell);

    EXPECT_EQ(shell.window("main"), nullptr);
    EXPECT_THAT(log_since(first), ElementsAre("show_main: called", "show_main: window missing -> rebuild",
                                              "show_main: rebuild FAILED: injected failure"));

    // The next call builds it.
    shell.clear_failures();
    show_main(shell);
    EXPECT_NE(shell.window("main"), nullptr);
}

TEST_F(MainWindowTest, loads_in_app_addresses_in_the_window) {
    ASSERT_TRUE(build_main_window(shell).ok());
    for (const char* url :
         {"https://teams.microsoft.com/_#/conversations/chat", "https://login.microsoftonline.com/common/oauth2",
          "https://contoso.sharepoint.com/sites/x"}) {
        SCOPED_TRACE(url);
        // A true return means the web view loads the address itself, so nothing is handed to the
        // browser.
        EXPECT_TRUE(shell.fire_navigation("main", url));
    }
    EXPECT_THAT(shell.opened_urls(), IsEmpty());
}

TEST_F(MainWindowTest, opens_outside_addresses_in_the_browser_and_refuses_them) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // An outside address returns false and is opened in the browser. The current page is not an
    // interstitial, so running the posted tasks takes no step back.
    EXPECT_FALSE(shell.fire_navigation("main", "https://example.org/page?q=1#top"));
    EXPECT_THAT(shell.opened_urls(), ElementsAre("https://example.org/page?q=1#top"));
    shell.run_posted();
    EXPECT_EQ(history_backs(), 0u);
}

// The same text the page wrote, not a re-encoded form of it.
TEST_F(MainWindowTest, hands_the_browser_the_address_as_the_engine_reported_it) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // The mixed-case host, the bare "|" and "[1]", and the doubled "#" must all reach the browser
    // unchanged.
    EXPECT_FALSE(shell.fire_navigation("main", "https://Example.com/a|b?x=[1]"));
    EXPECT_FALSE(shell.fire_navigation("main", "https://example.org/#a#b"));
    EXPECT_THAT(shell.opened_urls(), ElementsAre("https://Example.com/a|b?x=[1]", "https://example.org/#a#b"));
}

TEST_F(MainWindowTest, refuses_text_that_is_not_an_address_without_opening_it) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // The empty string, a host with a space and a scheme-relative address are all refused, and
    // none of them is opened.
    for (const char* text : {"", "not an address", "https://exa mple.org/", "//example.org/relative"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(shell.fire_navigation("main", text));
    }
    EXPECT_THAT(shell.opened_urls(), IsEmpty());
}

TEST_F(MainWindowTest, dismisses_a_safe_links_page_that_forwarded_outside) {
    ASSERT_TRUE(build_main_window(shell).ok());
    shell.set_current_url("main", SAFELINKS_PAGE);
    const std::size_t first = log().size();

    // The forward out of the interstitial is refused and opened in the browser, and the back step
    // is queued.
    EXPECT_FALSE(shell.fire_navigation("main", "https://example.org/"));
    EXPECT_THAT(shell.opened_urls(), ElementsAre("https://example.org/"));
    // Going back must not happen inside the navigation callback.
    EXPECT_EQ(history_backs(), 0u);
    // Running the queued task takes the single back step and writes the second log line.
    shell.run_posted();
    EXPECT_EQ(history_backs(), 1u);
    EXPECT_THAT(log_since(first), ElementsAre("safelinks dismiss deferred: main (queued past the callback)",
                                              "safelinks dismiss: main -> history.back()"));
}

TEST_F(MainWindowTest, dismisses_a_safe_links_page_again_after_loading_it_again) {
    ASSERT_TRUE(build_main_window(shell).ok());
    shell.set_current_url("main", SAFELINKS_PAGE);
    EXPECT_FALSE(shell.fire_navigation("main", "https://example.org/"));
    shell.run_posted();
    ASSERT_EQ(history_backs(), 1u);

    // The user follows the same Safe Links address once more: the main web
    // view loads it, and its new forward must be dismissed as well.
    EXPECT_TRUE(shell.fire_navigation("main", SAFELINKS_PAGE));
    EXPECT_FALSE(shell.fire_navigation("main", "https://example.org/"));
    shell.run_posted();
    EXPECT_EQ(history_backs(), 2u);
}

}  // namespace
}  // namespace tavlin
