/*
 * Tests ensure_pane, which builds a hidden side-pane web view inside the main window for
 * Profile::Slack and Profile::Muse and returns its label. It returns nullopt for other profiles, a
 * missing main window or a failed build. A build logs the pane's creation and its bridge
 * registration, and a later call returns the existing pane untouched without logging. Further
 * cases check how the muse pane consumes dropped files, how the slack pane keeps navigation to its
 * own service, and how pane popups are labelled.
 */
#include "browsing/side_panes.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "browsing/web_view_profiles.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using window_shell::FakeShell;
using window_shell::FileDropEvent;
using window_shell::FileDropHandling;
using window_shell::FileDropKind;

class SidePanesTest : public ::testing::Test {
protected:
    // A FakeShell with a data directory, so the diagnostics log can be read back.
    SidePanesTest() : shell(testing::with_data_dir(data_dir)) {}

    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
};

TEST_F(SidePanesTest, only_the_slack_and_muse_profiles_have_a_pane) {
    ASSERT_TRUE(build_main_window(shell).ok());
    const auto before = log();
    // Each of these profiles returns nullopt, adding no log line and no web view.
    for (Profile profile : {Profile::Teams, Profile::Copilot, Profile::SlackFull})
        EXPECT_EQ(ensure_pane(shell, profile), std::nullopt);
    EXPECT_EQ(log(), before);
    EXPECT_EQ(shell.webview_labels(), std::vector<std::string>{"main"});
}

TEST_F(SidePanesTest, without_a_main_window_nothing_is_built_or_logged_until_it_exists) {
    // Without main nothing is built or logged and nothing is remembered, so once main exists the
    // same call builds the pane.
    EXPECT_EQ(ensure_pane(shell, Profile::Slack), std::nullopt);
    EXPECT_THAT(log(), IsEmpty());

    ASSERT_TRUE(build_main_window(shell).ok());
    EXPECT_EQ(ensure_pane(shell, Profile::Slack), "pane-slack");
}

TEST_F(SidePanesTest, builds_each_pane_hidden_at_the_inset_with_its_address_scripts_and_drop_handling) {
    ASSERT_TRUE(build_main_window(shell).ok());
    struct Case {
        Profile profile;
        const char* label;
        const char* url;
        const char* log_name;
        FileDropHandling drops;
    };
    // Both panes take the shell's file-drop handling; the address and log name differ per profile.
    const Case cases[] = {
        {Profile::Slack, "pane-slack", "https://app.slack.com/client", "slack", FileDropHandling::Shell},
        {Profile::Muse, "pane-muse", "https://claude.ai/", "claude", FileDropHandling::Shell},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.label);
        const auto first = log().size();
        EXPECT_EQ(ensure_pane(shell, test.profile), test.label);

        const auto* pane = shell.webview(test.label);
        ASSERT_NE(pane, nullptr);
        EXPECT_EQ(pane->window_label, "main");
        EXPECT_EQ(pane->url, test.url);
        EXPECT_EQ(pane->user_agent, USER_AGENT);
        EXPECT_EQ(pane->init_script, initialization_script(test.profile));
        EXPECT_EQ(pane->file_drop, test.drops);
        EXPECT_FALSE(pane->visible);
        // The new pane sits at 72,0 with 1208x800, the pane_bounds_for result for 1280x800.
        EXPECT_EQ(pane->position.x, 72);
        EXPECT_EQ(pane->position.y, 0);
        EXPECT_EQ(pane->size.width, 1208);
        EXPECT_EQ(pane->size.height, 800);
        const auto lines = log();
        // Compares only the lines written since this case began, since both cases share one shell
        // and log.
        EXPECT_THAT(std::vector<std::string>(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end()),
                    ElementsAre("pane created: " + std::string(test.label),
                                "bridge registered: " + std::string(test.label) + " profile=" + test.log_name +
                                    " ipc=userMessage"));
    }
    // Muse runs no page script at all.
    EXPECT_EQ(shell.webview("pane-muse")->init_script, "");
}

TEST_F(SidePanesTest, an_existing_pane_is_returned_as_it_is) {
    ASSERT_TRUE(build_main_window(shell).ok());
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    // Moving the pane to 5,6 lets the next call show it leaves an existing pane where it is.
    ASSERT_TRUE(shell.set_webview_position("pane-slack", {5, 6}).ok());
    const auto lines = log();

    EXPECT_EQ(ensure_pane(shell, Profile::Slack), "pane-slack");

    const auto* pane = shell.webview("pane-slack");
    EXPECT_EQ(pane->position.x, 5);
    EXPECT_FALSE(pane->visible);
    EXPECT_FALSE(pane->focused);
    EXPECT_EQ(log(), lines);
}

// The injected failure refuses the build and logs the error. The next call, after clearing
// failures, builds the pane, so the failure was not kept.
TEST_F(SidePanesTest, a_refused_build_is_logged_and_tried_again_next_time) {
    ASSERT_TRUE(build_main_window(shell).ok());
    shell.inject_failure("add_child_webview", "pane-muse");
    EXPECT_EQ(ensure_pane(shell, Profile::Muse), std::nullopt);
    EXPECT_EQ(log().back(), "pane create FAILED: pane-muse: injected failure");

    shell.clear_failures();
    EXPECT_EQ(ensure_pane(shell, Profile::Muse), "pane-muse");
}

TEST_F(SidePanesTest, files_released_on_the_muse_pane_are_consumed_with_a_log_line) {
    ASSERT_TRUE(build_main_window(shell).ok());
    // Makes muse the active view, which the drop line reports. No ensure_pane call precedes the
    // drops here.
    show_view(shell, "muse");
    const auto before = log().size();

    // Enter, over and leave events log nothing; only a drop is reported, with its file count.
    for (FileDropKind kind : {FileDropKind::Enter, FileDropKind::Over, FileDropKind::Leave})
        shell.fire_webview_file_drop("pane-muse", FileDropEvent{kind, {"/tmp/a.txt"}, {}});
    EXPECT_EQ(log().size(), before);

    shell.fire_webview_file_drop("pane-muse",
                                 FileDropEvent{FileDropKind::Drop, {"/tmp/a.txt", "/tmp/b.txt", "/tmp/c.txt"}, {}});
    EXPECT_EQ(log().back(),
              "drop: 3 file(s) dropped on the Muse pane (active_view=muse) — consumed, not delivered; use Attach "
              "File…");
    // The consumed drop runs no script in the pane.
    EXPECT_THAT(shell.evaluated_scripts("pane-muse"), IsEmpty());
}

TEST_F(SidePanesTest, panes_keep_to_their_service_and_open_popups_by_their_own_rule) {
    ASSERT_TRUE(build_main_window(shell).ok());
    ASSERT_TRUE(ensure_pane(shell, Profile::Slack));
    ASSERT_TRUE(ensure_pane(shell, Profile::Muse));

    // Signed in to a workspace, the Slack pane sends an unrelated page out.
    shell.set_current_url("pane-slack", "https://app.slack.com/client/T0123/C456");
    // Refused in the pane and recorded in opened_urls, while the files subdomain stays inside the
    // pane.
    EXPECT_FALSE(shell.fire_navigation("pane-slack", "https://example.org/doc"));
    EXPECT_TRUE(shell.fire_navigation("pane-slack", "https://files.slack.com/x"));
    EXPECT_THAT(shell.opened_urls(), ElementsAre("https://example.org/doc"));

    const auto slack = shell.fire_new_window("pane-slack", "https://accounts.google.com/o/oauth2");
    // Popup labels carry the pane's prefix and a counter shared across panes, so the muse popup
    // after the slack one is number 2.
    EXPECT_EQ(slack.label, "slack-popup-1");
    const auto muse = shell.fire_new_window("pane-muse", "https://claude.ai/settings");
    EXPECT_EQ(muse.label, "muse-popup-2");
    // Like the muse pane, its popup gets no initialization script.
    EXPECT_EQ(shell.webview("muse-popup-2")->init_script, "");
}

}  // namespace
}  // namespace tavlin
