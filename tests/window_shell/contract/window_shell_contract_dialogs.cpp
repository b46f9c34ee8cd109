// The contract of the message dialog and of clearing the website data:
// both return at once and answer once, through their callback, on the main
// loop.
#include <gmock/gmock.h>

#include "window_shell_contract.hpp"

namespace tavlin::window_shell::contract {
namespace {

using ::testing::ElementsAre;

// One warning spec is shared by the tests here; none of them reads its title or text back.
MessageDialogSpec warning() {
    return MessageDialogSpec{DialogLevel::Warning, "Reset?", "This clears everything. Continue?"};
}

}  // namespace

TEST_P(WindowShellContract, a_message_dialog_returns_at_once_and_answers_once) {
    for (const DialogAnswer given : {DialogAnswer::Ok, DialogAnswer::Cancel}) {
        std::vector<DialogAnswer> answers;
        ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer answer) { answers.push_back(answer); }).ok());
        // The loop runs before any answer, and the handler must stay silent: showing the dialog
        // only returns and never answers by itself.
        driver().run_pending();
        EXPECT_TRUE(answers.empty());

        ASSERT_TRUE(driver().answer_dialog(given));
        driver().run_pending();

        EXPECT_THAT(answers, ElementsAre(given));
        // The second answer finds no dialog, returns false and must not reach the handler, so the
        // list still holds the single given answer.
        EXPECT_FALSE(driver().answer_dialog(DialogAnswer::Ok)) << "the answered dialog is gone";
        EXPECT_THAT(answers, ElementsAre(given));
    }
}

TEST_P(WindowShellContract, each_dialog_answers_its_own_handler) {
    std::vector<std::string> answered;
    ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer) { answered.push_back("first"); }).ok());
    // The first dialog is answered before the second is shown, with no loop run in between, so
    // both answers are still pending when run_pending delivers them; the order shows each answer
    // reaching its own handler.
    ASSERT_TRUE(driver().answer_dialog(DialogAnswer::Cancel));
    ASSERT_TRUE(shell().show_message_dialog(warning(), [&](DialogAnswer) { answered.push_back("second"); }).ok());
    ASSERT_TRUE(driver().answer_dialog(DialogAnswer::Ok));
    driver().run_pending();

    EXPECT_THAT(answered, ElementsAre("first", "second"));
}

TEST_P(WindowShellContract, clearing_website_data_completes_once_after_returning) {
    // The web view is built first so that the end of the test can check it survives the clear.
    build("one");
    int completions = 0;
    bool returned = false;
    bool returned_first = false;
    Status outcome = make_error("not completed");
    ASSERT_TRUE(shell().clear_website_data([&](Status status) {
        ++completions;
        // Records whether clear_website_data had already returned; an answer given from inside the
        // call would still see returned as false.
        returned_first = returned;
        outcome = std::move(status);
    }).ok());
    returned = true;

    // The engine clears in another process: the main loop runs until it
    // answers.
    for (int round = 0; round < 200 && completions == 0; ++round) driver().let_time_pass(std::chrono::milliseconds(50));
    // The loop above gives at most 200 rounds of 50 ms, ten seconds of driver time, and stops at
    // the first completion; this run flushes anything the last round posted.
    driver().run_pending();

    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(returned_first);
    EXPECT_TRUE(outcome.ok()) << outcome.error().message;
    // Clearing website data must not tear down the open web view.
    EXPECT_TRUE(shell().webview_exists("one"));
}

}  // namespace tavlin::window_shell::contract
