#include "browsing/file_drops.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

// Files released on the main window, the Slack pane or a child window:
// each drop starts the real delivery worker, so these cases run under the
// thread sanitizer too.
namespace tavlin {
namespace {

using ::testing::ElementsAre;
using window_shell::FakeShell;
using window_shell::FileDropEvent;
using window_shell::FileDropKind;
using window_shell::NewWindowResponse;
namespace we = window_shell::window_event;

const std::string SIGN_IN = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?client_id=x";

class FileDropsTest : public ::testing::Test {
protected:
    FileDropsTest() : shell(testing::with_data_dir(data_dir)) {}

    void SetUp() override { ASSERT_TRUE(build_main_window(shell).ok()); }

    // The lines logged since the last call, once every delivery worker has
    // ended.
    std::vector<std::string> new_lines() {
        EXPECT_TRUE(shell.wait_for_workers());
        return testing::diag_log_messages_since(data_dir.path(), mark);
    }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
    std::size_t mark = 0;
};

TEST_F(FileDropsTest, a_file_dropped_on_the_window_is_resolved_and_bridged_into_teams) {
    shell.set_scale_factor("main", 2.0);
    new_lines();
    for (auto kind : {FileDropKind::Enter, FileDropKind::Over, FileDropKind::Drop}) {
        shell.fire_window_event(
            "main", we::FileDrop{{kind, {(data_dir.path() / "missing.txt").string()}, window_shell::PhysicalPointF{800, 600}}});
    }
    EXPECT_THAT(new_lines(), ElementsAre("drop-resolve [main-window]: active_view=teams at (400,300) inset=72 -> main",
                                         "drop-bridge [main]: nothing deliverable (1 skipped)"));
}

// A drop on the Slack pane is routed like one on the main window, under the
// view shown and the rail's inset, with the pane as its source.
TEST_F(FileDropsTest, files_released_on_the_slack_pane_go_to_the_drop_routing) {
    show_view(shell, "slack");
    new_lines();
    shell.fire_webview_file_drop("pane-slack", FileDropEvent{FileDropKind::Over, {}, {{600, 100}}});
    EXPECT_THAT(new_lines(), ElementsAre());

    shell.fire_webview_file_drop("pane-slack",
                                 FileDropEvent{FileDropKind::Drop, {"/nonexistent/a.txt"}, {{600, 100}}});
    // The delivery's worker has nothing it can read; its line ends it.
    EXPECT_THAT(new_lines(),
                ElementsAre("drop-resolve [slack-webview]: active_view=slack at (600,100) inset=72 -> pane-slack",
                            "drop-bridge [pane-slack]: nothing deliverable (1 skipped)"));
}

// A drop on a child window goes into its own page through the drop bridge,
// at the point divided by the window's scale, without resolution or claim.
TEST_F(FileDropsTest, files_released_on_a_child_window_go_to_its_own_page) {
    shell.set_current_url("main", "https://teams.microsoft.com/v2/");
    const auto popup = shell.fire_new_window("main", SIGN_IN);
    ASSERT_EQ(popup.kind, NewWindowResponse::Kind::Create);
    shell.set_scale_factor(popup.label, 2.0);
    new_lines();
    shell.fire_window_event(popup.label, we::FileDrop{FileDropEvent{FileDropKind::Drop, {"/nonexistent/a.txt"}, {{200, 100}}}});
    EXPECT_THAT(new_lines(), ElementsAre("drop-bridge [" + popup.label + "]: nothing deliverable (1 skipped)"));
}

}  // namespace
}  // namespace tavlin
