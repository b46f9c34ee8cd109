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
            std::atomic<bool> done{false};
            if (!shell().evaluate_script_then("one", mark_script(mark), [&](bool) { done = true; }).ok()) return;
            while (!done) std::this_thread::sleep_for(1ms);
            ++finished;
        }
    });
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
    driver().run_pending();
    EXPECT_FALSE(answered);
}

}  // namespace tavlin::window_shell::contract
