#include "shell/menu_events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "common/app_state.hpp"
#include "shell/app_menu.hpp"
#include "shell/main_window.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The application as the menu finds it once built: the menu's states
// registered and the main window closed (hidden).
class MenuEventsTest : public ::testing::Test {
protected:
    MenuEventsTest() : shell(testing::with_data_dir(data_dir)) {
        EXPECT_TRUE(build_menu(shell).ok());
        EXPECT_TRUE(build_main_window(shell).ok());
        shell.request_close("main");
    }

    std::string current_theme() {
        auto* state = shell.states().find<ThemeState>();
        std::lock_guard lock(state->mutex);
        return state->name;
    }
    std::string stored_theme() const {
        std::ifstream file(data_dir.path() / "theme.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }
    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell;
};

TEST_F(MenuEventsTest, open_tavlin_shows_the_main_window) {
    handle_menu(shell, "tray-open");
    EXPECT_TRUE(shell.window("main")->visible);
}

TEST_F(MenuEventsTest, quit_ends_the_application_with_status_0) {
    try {
        handle_menu(shell, "tray-quit");
        ADD_FAILURE() << "tray-quit did not exit";
    } catch (const window_shell::FakeExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
}

TEST_F(MenuEventsTest, pin_current_slack_channel_asks_the_slack_pane) {
    handle_menu(shell, "slack-pin-current");  // no Slack view yet: nothing to ask
    window_shell::WebViewSpec pane;
    pane.label = "pane-slack";
    ASSERT_TRUE(shell.add_child_webview("main", pane, {72, 0}, {600, 600}).ok());
    handle_menu(shell, "slack-pin-current");
    EXPECT_EQ(shell.evaluated_scripts("pane-slack"),
              std::vector<std::string>{"window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()"});
}

TEST_F(MenuEventsTest, theme_items_pick_their_theme) {
    const std::pair<const char*, const char*> picks[] = {
        {"theme-team-notre-dame", "team-notre-dame"}, {"theme-darcula", "darcula"},
        {"theme-fourth-of-july", "fourth-of-july"},   {"theme-team-texas-am", "team-texas-am"},
        {"theme-default", "default"},
    };
    for (const auto& [menu_id, theme_id] : picks) {
        handle_menu(shell, menu_id);
        EXPECT_EQ(current_theme(), theme_id) << menu_id;
        EXPECT_EQ(stored_theme(), theme_id) << menu_id;
        EXPECT_EQ(shell.menu_item_checked(menu_id), true) << menu_id;
    }
}

TEST_F(MenuEventsTest, unknown_ids_and_team_ids_outside_the_table_change_nothing) {
    handle_menu(shell, "theme-darcula");
    const auto lines_before = log().size();
    for (const char* id : {"theme-team-", "theme-team-xyz", "theme-team-Alabama", "theme-team-alabama ", "",
                           "tray-open ", "Tray-Open", "theme-Darcula", "theme-", "theme-team-notre-dame-x",
                           "about", "back", "nothing"}) {
        handle_menu(shell, id);
        EXPECT_EQ(current_theme(), "darcula") << id;
    }
    EXPECT_FALSE(shell.window("main")->visible);
    EXPECT_EQ(log().size(), lines_before);
    EXPECT_THAT(shell.opened_urls(), IsEmpty());
}

TEST_F(MenuEventsTest, browser_items_open_the_service_addresses) {
    handle_menu(shell, "copilot-in-browser");
    handle_menu(shell, "muse-in-browser");
    EXPECT_THAT(shell.opened_urls(), ElementsAre("https://m365.cloud.microsoft/", "https://claude.ai/"));
}

TEST_F(MenuEventsTest, diagnostic_items_evaluate_their_scripts_only_where_the_web_view_exists) {
    handle_menu(shell, "rail-diagnose");
    handle_menu(shell, "teams-reactions-diagnose");
    EXPECT_THAT(shell.evaluated_scripts("main"),
                ElementsAre("window.__tavlinRailDiagnose && window.__tavlinRailDiagnose()",
                            "window.__tavlinRailProbe && window.__tavlinRailProbe('menu')",
                            "window.__tavlinTeamsDump && window.__tavlinTeamsDump()"));

    // Before the Slack pane exists its items do nothing and do not create it.
    const auto lines_before = log().size();
    handle_menu(shell, "slack-diagnose");
    handle_menu(shell, "slack-toggle-sidebar");
    EXPECT_FALSE(shell.webview_exists("pane-slack"));
    EXPECT_EQ(log().size(), lines_before);

    window_shell::WebViewSpec pane;
    pane.label = "pane-slack";
    pane.url = "https://app.slack.com/client";
    ASSERT_TRUE(shell.add_child_webview("main", std::move(pane), {72, 0}, {400, 600}).ok());
    handle_menu(shell, "slack-diagnose");
    handle_menu(shell, "slack-toggle-sidebar");
    EXPECT_THAT(shell.evaluated_scripts("pane-slack"),
                ElementsAre("window.__tavlinSlackDump && window.__tavlinSlackDump()",
                            "window.__tavlinToggleSlackSidebar && window.__tavlinToggleSlackSidebar()"));
}

}  // namespace
}  // namespace tavlin
