#include "window_shell/worker_group.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <latch>
#include <mutex>
#include <stop_token>

namespace tavlin::window_shell {
namespace {

// Work that tells when it has begun, then waits until it is asked to stop.
struct StoppableWork {
    explicit StoppableWork(std::ptrdiff_t workers) : begun(workers) {}

    Worker work() {
        return [this](std::stop_token stop) {
            begun.count_down();
            std::mutex mutex;
            std::condition_variable_any asked;
            std::unique_lock lock(mutex);
            asked.wait(lock, stop, [] { return false; });
            saw_stop += stop.stop_requested() ? 1 : 0;
            ended += 1;
        };
    }

    std::latch begun;
    std::atomic<int> saw_stop = 0;
    std::atomic<int> ended = 0;
};

TEST(WorkerGroupTest, stop_and_join_stops_every_worker_at_its_work_and_waits_for_it) {
    constexpr int WORKERS = 4;
    StoppableWork work(WORKERS);
    WorkerGroup group;
    for (int i = 0; i < WORKERS; ++i) ASSERT_TRUE(group.start(work.work()).ok());
    work.begun.wait();
    EXPECT_TRUE(group.running());
    EXPECT_EQ(work.ended.load(), 0);

    group.stop_and_join();

    // Joined: every worker has left its work before stop_and_join returned.
    EXPECT_EQ(work.ended.load(), WORKERS);
    EXPECT_EQ(work.saw_stop.load(), WORKERS);
    EXPECT_FALSE(group.running());
}

TEST(WorkerGroupTest, a_start_after_the_stop_is_refused_and_its_work_never_runs) {
    WorkerGroup group;
    group.stop_and_join();
    std::atomic<bool> ran = false;
    const auto started = group.start([&](std::stop_token) { ran = true; });
    EXPECT_FALSE(started.ok());
    EXPECT_FALSE(group.running());
    group.stop_and_join();
    EXPECT_FALSE(ran.load());
}

// The group's end is the shell's: no worker outlives it.
TEST(WorkerGroupTest, its_end_stops_and_joins_the_workers_still_at_work) {
    StoppableWork work(2);
    {
        WorkerGroup group;
        ASSERT_TRUE(group.start(work.work()).ok());
        ASSERT_TRUE(group.start(work.work()).ok());
        work.begun.wait();
    }
    EXPECT_EQ(work.ended.load(), 2);
    EXPECT_EQ(work.saw_stop.load(), 2);
}

// Workers that ended on their own are joined as new ones start, and a
// worker that ends itself leaves the group not running.
TEST(WorkerGroupTest, workers_that_end_on_their_own_leave_it_not_running) {
    WorkerGroup group;
    std::atomic<int> runs = 0;
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(group.start([&](std::stop_token) { runs += 1; }).ok());
    group.stop_and_join();
    EXPECT_EQ(runs.load(), 50);
    EXPECT_FALSE(group.running());
}

}  // namespace
}  // namespace tavlin::window_shell
