// Evaluation whose end the caller is told of.
#include <atomic>
#include <thread>

#include <gmock/gmock.h>

#include "window_shell_contract.hpp"

namespace tavlin::window_shell::contract {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

TEST_P(WindowShellContract, an_evaluation_reports_its_end_once_in_the_order_issued) {
    build("one");
    std::vector<std::string> ends;
    ASSERT_TRUE(shell().evaluate_script("one", mark_script("a")).ok());
    // Only "b" carries a handler, so ends holds one entry while three scripts run; the marks show
    // plain and reported evaluations sharing one queue in the order issued.
    ASSERT_TRUE(shell().evaluate_script_then("one", mark_script("b"), [&](bool ran) {
        ends.push_back(ran ? "ran" : "lost");
    }).ok());
    ASSERT_TRUE(shell().evaluate_script("one", mark_script("c")).ok());
    driver().run_pending();

    EXPECT_THAT(driver().marks_in_page("one"), ElementsAre("a", "b", "c"));
    EXPECT_THAT(ends, ElementsAre("ran"));
}

TEST_P(WindowShellContract, a_worker_can_wait_for_each_evaluation_before_the_next) {
    build("one");
    std::atomic<int> finished{0};
    std::thread worker([&] {
        for (const char* mark : {"x", "y", "z"}) {
            // done lives inside the loop body, so each evaluation has its own flag, and the worker
            // waits on it before it goes out of scope.
            std::atomic<bool> done{false};
            // If an evaluation is refused the worker leaves early and finished stays below 3,
            // which the check at the end reports.
            if (!shell().evaluate_script_then("one", mark_script(mark), [&](bool) { done = true; }).ok()) return;
            while (!done) std::this_thread::sleep_for(1ms);
            ++finished;
        }
    });
    // The handlers run on the main thread, so it must keep pumping run_pending while the worker
    // sleeps; the loop stops once all three have finished, or after 20000 rounds.
    for (int i = 0; i < 20000 && finished < 3; ++i) {
        driver().run_pending();
        std::this_thread::sleep_for(1ms);
    }
    worker.join();

    EXPECT_EQ(finished, 3);
    EXPECT_THAT(driver().marks_in_page("one"), ElementsAre("x", "y", "z"));
}

TEST_P(WindowShellContract, an_evaluation_in_a_missing_web_view_fails_without_an_answer) {
    bool answered = false;
    EXPECT_FALSE(shell().evaluate_script_then("ghost", mark_script("lost"), [&](bool) { answered = true; }).ok());
    // A missing web view fails at once, and the handler must not run later from the loop either.
    driver().run_pending();
    EXPECT_FALSE(answered);
}

TEST_P(WindowShellContract, an_evaluation_bound_to_a_document_reaches_that_document_only) {
    build("one");
    driver().run_pending();
    const std::uint64_t first = shell().document_serial("one").value();
    ASSERT_TRUE(shell().reload("one").ok());
    // reload gives the page a new document serial; the loop waits up to 200 rounds of 20 ms for it
    // to change.
    for (int i = 0; i < 200 && shell().document_serial("one").value() == first; ++i) driver().let_time_pass(20ms);
    const std::uint64_t second = shell().document_serial("one").value();
    ASSERT_NE(second, first);
    driver().run_pending();

    std::vector<EvaluationOutcome> outcomes;
    const auto note = [&](EvaluationOutcome outcome) { outcomes.push_back(outcome); };
    // The stale serial keeps "old" out of the page and its handler hears OtherDocument, while the
    // evaluation bound to the current serial runs.
    ASSERT_TRUE(shell().evaluate_script_in("one", first, mark_script("old"), note).ok());
    ASSERT_TRUE(shell().evaluate_script_in("one", second, mark_script("new"), note).ok());
    driver().run_pending();

    EXPECT_THAT(driver().marks_in_page("one"), ElementsAre("new"));
    EXPECT_THAT(outcomes, ElementsAre(EvaluationOutcome::OtherDocument, EvaluationOutcome::Ran));
}

TEST_P(WindowShellContract, a_worker_is_stopped_and_joined_when_the_shell_goes) {
    std::atomic<bool> stopped{false};
    ASSERT_TRUE(shell().start_worker([&](std::stop_token stop) {
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
        stopped = true;
    }).ok());
    // destroy_shell must request stop on the worker and join it before returning, or stopped could
    // still be false here.
    driver().destroy_shell();
    EXPECT_TRUE(stopped);
}

}  // namespace tavlin::window_shell::contract
