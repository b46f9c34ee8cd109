// The GTK shell's queue of main-thread tasks, on a main-loop context of the
// test's own, so that no other source wakes or runs it.
#include "window_shell/gtk/main_thread_tasks.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace tavlin::window_shell::gtk {
namespace {

using namespace std::chrono_literals;
using ::testing::ElementsAre;

// Each test gets a fresh main-loop context and a queue created on it, so queues and contexts never
// carry over between tests.
class MainThreadTasksTest : public ::testing::Test {
protected:
    MainThreadTasksTest() : context_(g_main_context_new()), tasks_(MainThreadTasks::create(context_)) {}
    // The queue is released first, while the context it was created on still exists.
    ~MainThreadTasksTest() override {
        tasks_.reset();
        g_main_context_unref(context_);
    }

    // Runs the context without blocking until nothing is ready.
    void run_ready() {
        // FALSE keeps each iteration from blocking; the loop ends at the first iteration that
        // dispatched nothing.
        while (g_main_context_iteration(context_, FALSE)) {
        }
    }

    // How long the context would sleep now, in milliseconds; -1 for until
    // woken from outside.
    int sleep_time() {
        // Runs one prepare, query and check cycle by hand to read the timeout the context would
        // poll with, without dispatching anything; the context must be acquired for these calls.
        g_main_context_acquire(context_);
        gint priority = 0;
        g_main_context_prepare(context_, &priority);
        gint timeout = 0;
        GPollFD fds[8];
        const gint count = g_main_context_query(context_, priority, &timeout, fds, 8);
        // The query may report more descriptors than the eight slots it filled, so only those
        // slots are checked.
        g_main_context_check(context_, priority, fds, std::min(count, 8));
        g_main_context_release(context_);
        return timeout;
    }

    GMainContext* context_;
    std::shared_ptr<MainThreadTasks> tasks_;
};

TEST_F(MainThreadTasksTest, an_idle_queue_lets_the_loop_sleep_until_woken) {
    // -1 means no source asks for a wake-up, and 0 after a post means the task is ready at once.
    EXPECT_EQ(sleep_time(), -1);
    ASSERT_TRUE(tasks_->post([] {}));
    EXPECT_EQ(sleep_time(), 0);
    run_ready();
    EXPECT_EQ(sleep_time(), -1);
}

TEST_F(MainThreadTasksTest, waiting_tasks_wake_the_loop_only_when_the_earliest_falls_due) {
    ASSERT_TRUE(tasks_->post_delayed(2h, [] {}));
    ASSERT_TRUE(tasks_->post_delayed(1h, [] {}));
    // The second post, due after one hour, sets the wake-up: the sleep must lie above 3,540,000 ms
    // and at most 3,600,000 ms, so the two-hour task is not the one waited on.
    const int sleep = sleep_time();
    EXPECT_GT(sleep, (1h - 1min) / 1ms);
    EXPECT_LE(sleep, 1h / 1ms);
}

TEST_F(MainThreadTasksTest, tasks_that_fell_due_while_the_loop_was_held_run_in_due_order) {
    std::vector<std::string> ran;
    ASSERT_TRUE(tasks_->post_delayed(60ms, [&] { ran.push_back("60"); }));
    ASSERT_TRUE(tasks_->post_delayed(20ms, [&] { ran.push_back("20"); }));
    ASSERT_TRUE(tasks_->post_delayed(20ms, [&] { ran.push_back("20 posted later"); }));
    ASSERT_TRUE(tasks_->post_delayed(1h, [&] { ran.push_back("1h"); }));
    // After 100 ms the 20 ms and 60 ms tasks are both due, and the one-hour task is not.
    std::this_thread::sleep_for(100ms);

    run_ready();

    // The two tasks with equal 20 ms delays run in the order they were posted.
    EXPECT_THAT(ran, ElementsAre("20", "20 posted later", "60"));
}

TEST_F(MainThreadTasksTest, a_task_running_a_nested_loop_lets_the_tasks_behind_it_run) {
    std::vector<std::string> ran;
    ASSERT_TRUE(tasks_->post([&] {
        ran.push_back("modal opens");
        // Turns the context from inside a task, as a modal would, and stops once the second task
        // has run or after 1000 turns.
        for (int turns = 0; turns < 1000 && ran.size() < 2; ++turns) g_main_context_iteration(context_, FALSE);
        ran.push_back("modal closes");
    }));
    ASSERT_TRUE(tasks_->post([&] { ran.push_back("behind"); }));

    run_ready();

    // The second task runs inside the first task's nested loop, before the first task returns.
    EXPECT_THAT(ran, ElementsAre("modal opens", "behind", "modal closes"));
}

TEST_F(MainThreadTasksTest, closing_drops_what_waits_and_refuses_what_comes) {
    bool ran = false;
    auto held = std::make_shared<int>(0);
    // Each closure holds a copy of held, so its use count shows whether the queue still keeps
    // closures.
    ASSERT_TRUE(tasks_->post([&ran, held] { ran = true; }));
    ASSERT_TRUE(tasks_->post_delayed(0ms, [&ran, held] { ran = true; }));

    tasks_->close();

    // A count of 1 means closing destroyed both queued closures without running them.
    EXPECT_EQ(held.use_count(), 1);
    EXPECT_FALSE(tasks_->post([&ran, held] { ran = true; }));
    EXPECT_FALSE(tasks_->post_delayed(0ms, [&ran, held] { ran = true; }));
    // Refused closures are not kept either.
    EXPECT_EQ(held.use_count(), 1);
    run_ready();
    EXPECT_FALSE(ran);
    // A closed queue no longer wakes the context.
    EXPECT_EQ(sleep_time(), -1);
}

// As a task that destroys its shell does.
TEST_F(MainThreadTasksTest, a_task_may_close_the_queue_and_let_it_go) {
    std::vector<std::string> ran;
    // The task closes the queue and drops the fixture's reference while it is running; the two
    // tasks queued behind it must not run.
    ASSERT_TRUE(tasks_->post([&] {
        ran.push_back("closing");
        tasks_->close();
        tasks_.reset();
    }));
    ASSERT_TRUE(tasks_->post([&] { ran.push_back("after close"); }));
    ASSERT_TRUE(tasks_->post_delayed(0ms, [&] { ran.push_back("delayed after close"); }));

    run_ready();

    EXPECT_THAT(ran, ElementsAre("closing"));
    // The fixture's destructor then resets an already empty pointer.
    EXPECT_EQ(tasks_, nullptr);
}

TEST_F(MainThreadTasksTest, tasks_posted_from_many_threads_while_the_loop_runs_each_run_once) {
    constexpr int THREADS = 4;
    constexpr int TASKS_PER_THREAD = 2000;
    std::atomic<int> ran{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < THREADS; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < TASKS_PER_THREAD; ++i) {
                // Posts alternate between immediate and delayed by thread and index parity, with
                // delays of 0 to 2 ms.
                const bool posted = (i + t) % 2 == 0 ? tasks_->post([&] { ++ran; })
                                                     : tasks_->post_delayed(std::chrono::milliseconds(i % 3),
                                                                            [&] { ++ran; });
                EXPECT_TRUE(posted);
            }
        });
    }
    // An upper bound that ends a hung case; the loop blocks between
    // wake-ups, which the posts must send.
    const auto limit = std::chrono::steady_clock::now() + 30s;
    // The 100 ms timer makes each blocking iteration return often enough for the 30 second limit
    // to be checked.
    GSource* bound = g_timeout_source_new(100);
    g_source_set_callback(bound, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
    g_source_attach(bound, context_);
    while (ran < THREADS * TASKS_PER_THREAD && std::chrono::steady_clock::now() < limit)
        g_main_context_iteration(context_, TRUE);
    g_source_destroy(bound);
    g_source_unref(bound);
    // Posts that came after the counter reached its target are dispatched by the final run_ready.
    for (auto& worker : workers) worker.join();
    run_ready();

    // 4 threads times 2000 tasks gives 8000 runs, with none lost or repeated.
    EXPECT_EQ(ran, THREADS * TASKS_PER_THREAD);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
