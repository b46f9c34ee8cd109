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

TEST_F(MenuEventsTest, other_ids_do_nothing) {
    for (const char* id : {"", "tray-open ", "Tray-Open", "theme-tokyo"}) handle_menu(shell, id);
    EXPECT_FALSE(shell.window("main")->visible);
}

}  // namespace
}  // namespace tavlin
