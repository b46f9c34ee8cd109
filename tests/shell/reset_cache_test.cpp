/*
 * Tests confirmed_reset_cache against a FakeShell. Each call logs a line, shows a warning dialog
 * and returns before the user answers, and the answer given later decides the outcome. Cancel, or
 * a dialog that cannot be shown, leaves the data store and the web views alone. Ok clears the
 * shared website data once and reloads the web view named in the call, after the shell runs its
 * posted work. The fixture builds the main window and a second web view labelled popup-3, then
 * records the log's length so each test reads only the lines its own calls add.
 */
#include "shell/reset_cache.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fake_webview_window.hpp"
#include "browsing/main_window.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using window_shell::DialogAnswer;
using window_shell::DialogLevel;
using window_shell::FakeShell;

class ResetCacheTest : public ::testing::Test {
protected:
    // The mark is taken only after both windows are built, so their start-up lines stay out of
    // new_lines.
    ResetCacheTest() : shell(testing::with_data_dir(data_dir)) {
        EXPECT_TRUE(build_main_window(shell).ok());
        testing::open_webview_window(shell, "popup-3", "https://login.microsoftonline.com/");
        mark = log().size();
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }
    // Not const: the tests expect each call to start where the previous call ended, as the
    // discarded calls before an answer show.
    std::vector<std::string> new_lines() { return testing::diag_log_messages_since(data_dir.path(), mark); }
    // Reads the reload counter the fake web view keeps for this label.
    int reloads(const std::string& label) const { return shell.webview(label)->reloads; }

    testing::TemporaryDataDir data_dir;
    FakeShell shell;
    std::size_t mark = 0;
};

TEST_F(ResetCacheTest, asks_with_a_warning_and_returns_at_once) {
    confirmed_reset_cache(shell, "main");

    // Only the invocation line appears, since nothing is cleared until the dialog is answered.
    EXPECT_THAT(new_lines(), ElementsAre("reset-cache: invoked on [main] — confirmation shown"));
    ASSERT_EQ(shell.shown_dialogs().size(), 1u);
    const auto dialog = shell.shown_dialogs().front();
    EXPECT_EQ(dialog.level, DialogLevel::Warning);
    EXPECT_EQ(dialog.title, "Reset Cache — signs you out everywhere");
    EXPECT_EQ(dialog.message,
              "This clears ALL saved site data for Teams, Slack, Muse and Copilot (they share one data store) and "
              "signs you out of every service. Continue?");
    // The dialog is still open, so the call returned without waiting for an answer.
    EXPECT_EQ(shell.open_dialogs(), 1u);
    EXPECT_EQ(shell.website_data_clears(), 0);
}

TEST_F(ResetCacheTest, cancel_touches_nothing) {
    confirmed_reset_cache(shell, "main");
    // Discards the invocation line, so the check below sees only what the answer adds.
    new_lines();
    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Cancel));
    // Even after the posted work runs, Cancel leads to no clear and no reload.
    shell.run_posted();
    EXPECT_THAT(new_lines(), ElementsAre("reset-cache: cancelled at confirmation"));
    EXPECT_EQ(shell.website_data_clears(), 0);
    EXPECT_EQ(reloads("main"), 0);
}

TEST_F(ResetCacheTest, ok_clears_the_shared_store_and_reloads_only_that_web_view_once_cleared) {
    confirmed_reset_cache(shell, "popup-3");
    new_lines();
    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Ok));

    EXPECT_THAT(new_lines(), ElementsAre("reset-cache: CONFIRMED — clearing all browsing data"));
    EXPECT_EQ(shell.website_data_clears(), 1);
    // The reload waits for the clearing to finish.
    EXPECT_EQ(reloads("popup-3"), 0);
    // Running the posted completion performs the reload, and only for popup-3, the web view named
    // in the call.
    shell.run_posted();
    EXPECT_EQ(reloads("popup-3"), 1);
    EXPECT_EQ(reloads("main"), 0);
}

TEST_F(ResetCacheTest, ok_after_the_web_view_went_still_clears_and_reloads_nothing) {
    confirmed_reset_cache(shell, "popup-3");
    // The named web view is destroyed while its dialog is open; Ok still clears the store, and no
    // other web view is reloaded instead.
    ASSERT_TRUE(shell.destroy_window("popup-3").ok());
    new_lines();

    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Ok));
    shell.run_posted();

    EXPECT_THAT(new_lines(), ElementsAre("reset-cache: CONFIRMED — clearing all browsing data"));
    EXPECT_EQ(shell.website_data_clears(), 1);
    EXPECT_EQ(reloads("main"), 0);
}

TEST_F(ResetCacheTest, the_web_view_reloaded_is_the_one_named_when_asked) {
    confirmed_reset_cache(shell, "main");
    // Focus moves after the request, yet the reload follows the label passed to the call, not the
    // focused window.
    shell.set_focused_window("popup-3");
    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Ok));
    shell.run_posted();
    EXPECT_EQ(reloads("main"), 1);
    EXPECT_EQ(reloads("popup-3"), 0);
}

TEST_F(ResetCacheTest, each_request_has_its_own_dialog) {
    confirmed_reset_cache(shell, "main");
    confirmed_reset_cache(shell, "popup-3");
    EXPECT_EQ(shell.open_dialogs(), 2u);
    // Answers go to the open dialogs in the order they were shown: Cancel to main's request, Ok to
    // popup-3's, as the reload counts below confirm.
    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Cancel));
    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Ok));
    shell.run_posted();
    EXPECT_EQ(reloads("main"), 0);
    EXPECT_EQ(reloads("popup-3"), 1);
    EXPECT_EQ(shell.website_data_clears(), 1);
}

TEST_F(ResetCacheTest, a_clearing_that_cannot_start_still_reloads_and_a_dialog_that_cannot_show_cancels) {
    // When the clear cannot start, Ok reloads main at once, without running posted work.
    shell.inject_failure("clear_website_data");
    confirmed_reset_cache(shell, "main");
    ASSERT_TRUE(shell.answer_dialog(DialogAnswer::Ok));
    EXPECT_EQ(reloads("main"), 1);

    shell.clear_failures();
    // A dialog that fails to show counts as a Cancel: both lines are logged, and the count stays 0
    // because the earlier clear never started.
    shell.inject_failure("show_message_dialog");
    new_lines();
    confirmed_reset_cache(shell, "main");
    EXPECT_THAT(new_lines(), ElementsAre("reset-cache: invoked on [main] — confirmation shown",
                                         "reset-cache: cancelled at confirmation"));
    EXPECT_EQ(shell.website_data_clears(), 0);
}

}  // namespace
}  // namespace tavlin
