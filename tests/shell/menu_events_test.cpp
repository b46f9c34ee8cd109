#include "shell/menu_events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "browsing/browsing_state.hpp"
#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "shell/app_menu.hpp"
#include "theme/theme_state.hpp"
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
    // The Theme menu's items that are not unticked: after a pick, exactly the
    // picked one.
    std::vector<std::string> ticked_theme_items() const {
        std::vector<std::string> ticked;
        for (const std::string& id : shell.states().find<ThemeChecks>()->items) {
            if (shell.menu_item_checked(id) != false) ticked.push_back(id);
        }
        return ticked;
    }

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

TEST_F(MenuEventsTest, pin_current_slack_channel_shows_the_slack_pane_and_asks_it) {
    // No Slack view yet: the pin builds and shows the pane, then asks it.
    handle_menu(shell, "slack-pin-current");
    ASSERT_TRUE(shell.webview_exists("pane-slack"));
    EXPECT_TRUE(shell.webview("pane-slack")->visible);
    EXPECT_EQ(active_view(shell), "slack");
    const std::string pin = "window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()";
    auto scripts = shell.evaluated_scripts("pane-slack");
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), pin), 1);
    EXPECT_EQ(scripts.back(), pin);
    // Again, on the pane that exists now.
    handle_menu(shell, "slack-pin-current");
    scripts = shell.evaluated_scripts("pane-slack");
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), pin), 2);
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
        EXPECT_THAT(ticked_theme_items(), ElementsAre(menu_id));
    }
}

TEST_F(MenuEventsTest, a_pick_is_logged_once_and_a_failed_tick_does_not_stop_it) {
    const auto lines_before = log().size();
    shell.inject_failure("set_menu_item_checked");
    handle_menu(shell, "theme-team-alabama");
    EXPECT_EQ(current_theme(), "team-alabama");
    EXPECT_EQ(stored_theme(), "team-alabama");
    const auto lines = log();
    ASSERT_GT(lines.size(), lines_before);
    EXPECT_EQ(lines[lines_before], "set_theme: team-alabama");
}

TEST_F(MenuEventsTest, unknown_ids_and_team_ids_outside_the_table_change_nothing) {
    handle_menu(shell, "theme-darcula");
    const auto lines_before = log().size();
    for (const char* id : {"theme-team-", "theme-team-xyz", "theme-team-Alabama", "theme-team-alabama ", "",
                           "tray-open ", "Tray-Open", "theme-Darcula", "theme-", "theme-team-notre-dame-x",
                           "about", "Back", "nothing"}) {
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

TEST_F(MenuEventsTest, view_items_switch_the_view) {
    const std::pair<const char*, const char*> items[] = {
        {"slack-in-tavlin", "slack"}, {"muse-in-tavlin", "muse"}, {"teams-in-tavlin", "teams"}};
    for (const auto& [id, view] : items) {
        handle_menu(shell, id);
        EXPECT_EQ(active_view(shell), view) << id;
    }
    EXPECT_FALSE(shell.webview("pane-slack")->visible);
    EXPECT_FALSE(shell.webview("pane-muse")->visible);
}

TEST_F(MenuEventsTest, window_items_open_their_window_once) {
    for (int i = 0; i < 2; ++i) {
        handle_menu(shell, "copilot-in-tavlin");
        handle_menu(shell, "slack-full-window");
    }
    ASSERT_NE(shell.window("copilot"), nullptr);
    ASSERT_NE(shell.window("slack-full"), nullptr);
    EXPECT_EQ(shell.webview("copilot")->url, "https://m365.cloud.microsoft/");
    EXPECT_EQ(shell.webview("slack-full")->url, "https://app.slack.com/client");
    const auto lines = log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "child window created: copilot profile=copilot host=m365.cloud.microsoft"), 1);
}

TEST_F(MenuEventsTest, surface_items_act_on_the_web_view_the_user_is_looking_at) {
    handle_menu(shell, "slack-in-tavlin");
    handle_menu(shell, "back");
    handle_menu(shell, "forward");
    handle_menu(shell, "resync");
    auto lines = log();
    EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end()),
                ElementsAre("nav back [pane-slack]", "nav forward [pane-slack]", "resync: reload [pane-slack]"));
    const auto pane_scripts = shell.evaluated_scripts("pane-slack");
    EXPECT_THAT(std::vector<std::string>(pane_scripts.end() - 2, pane_scripts.end()),
                ElementsAre("history.back()", "history.forward()"));
    EXPECT_EQ(shell.webview("pane-slack")->reloads, 1);

    // A focused child window wins over the shown pane.
    handle_menu(shell, "copilot-in-tavlin");
    shell.set_focused_window("copilot");
    handle_menu(shell, "back");
    handle_menu(shell, "reset-cache");
    lines = log();
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
                ElementsAre("nav back [copilot]", "reset-cache: invoked on [copilot] — confirmation shown"));
    EXPECT_THAT(shell.evaluated_scripts("copilot"), ElementsAre("history.back()"));
    EXPECT_EQ(shell.open_dialogs(), 1u);

    // Teams in "main" once nothing else is looked at.
    shell.set_focused_window("main");
    handle_menu(shell, "teams-in-tavlin");
    handle_menu(shell, "resync");
    EXPECT_EQ(log().back(), "resync: reload [main]");
    EXPECT_EQ(shell.webview("main")->reloads, 1);
}

TEST_F(MenuEventsTest, surface_items_do_nothing_when_the_surface_has_no_web_view) {
    {
        ActiveView& active = view_state(shell).active;
        std::lock_guard lock(active.mutex);
        active.current = ViewName("muse");
    }
    const auto lines_before = log().size();
    for (const char* id : {"back", "forward", "resync", "reset-cache"}) handle_menu(shell, id);
    EXPECT_EQ(log().size(), lines_before);
    EXPECT_EQ(shell.open_dialogs(), 0u);
    EXPECT_FALSE(shell.webview_exists("pane-muse"));
}

}  // namespace
}  // namespace tavlin
