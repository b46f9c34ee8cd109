#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "browsing/browsing_state.hpp"
#include "gtk_test_support.hpp"

// For the window tests of the running application in the real GTK shell,
// which join the shell's test programs: a popup a Teams page opens.
namespace tavlin::testing {

// Runs opens, which has a Teams or Copilot page open a popup (a script the
// page runs, the user's press), and waits until the popup's window shows.
// The popup's label; empty, with the test failed, when opens failed or no
// window showed.
inline std::string open_popup(window_shell::gtk::GtkShell& shell, const std::function<void()>& opens) {
    const std::string label = "popup-" + std::to_string(popup_registry(shell).next_number.load());
    opens();
    if (::testing::Test::HasFatalFailure()) return {};
    if (!window_shell::gtk::testing::run_main_loop_until(
            [&] { return shell.window_is_visible(label).value_or(false); }, std::chrono::seconds(30))) {
        ADD_FAILURE() << label << " did not show";
        return {};
    }
    return label;
}

// The same, opened by script, run in the page of the web view labelled
// opener.
inline std::string open_popup(window_shell::gtk::GtkShell& shell, const std::string& opener,
                              const std::string& script) {
    return open_popup(shell, [&] {
        const auto result =
            window_shell::gtk::testing::call_in_page(webview_widget(shell, opener), script + "; return true",
                                                     std::chrono::seconds(30));
        ASSERT_TRUE(result.ok) << "script failed: " << result.error << "\n" << script;
        ASSERT_EQ(result.json, "true");
    });
}

}  // namespace tavlin::testing
