#include "shell/menu_events.hpp"

#include <gtest/gtest.h>

#include "shell/main_window.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

class MenuEventsTest : public ::testing::Test {
protected:
    MenuEventsTest() {
        EXPECT_TRUE(build_main_window(shell).ok());
        shell.request_close("main");
    }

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

TEST_F(MenuEventsTest, other_ids_do_nothing) {
    for (const char* id : {"", "tray-open ", "Tray-Open", "theme-tokyo"}) handle_menu(shell, id);
    EXPECT_FALSE(shell.window("main")->visible);
}

}  // namespace
}  // namespace tavlin
