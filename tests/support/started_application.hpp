#pragma once

// The application's windows in the real GTK shell as start-up builds them:
// the application's admission and command hook, its menu bar in every
// window, and the main window under it.
#include <gtest/gtest.h>

#include "application_admission.hpp"
#include "browsing/main_window.hpp"
#include "gtk_test_support.hpp"
#include "shell/app_menu.hpp"
#include "shell/command_dispatcher.hpp"

namespace tavlin::testing {

class StartedApplicationTest : public window_shell::gtk::testing::GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        admits_ = application_admission();
        command_hook_ = handle_command;
        auto bar = build_menu(shell());
        ASSERT_TRUE(bar.ok());
        ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
        ASSERT_TRUE(build_main_window(shell()).ok());
    }
};

}  // namespace tavlin::testing
