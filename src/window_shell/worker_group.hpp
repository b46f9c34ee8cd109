#pragma once

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

#include "window_shell/result.hpp"

namespace tavlin::window_shell {

// Work that runs on a thread of its own and ends when asked to stop.
using Worker = std::function<void(std::stop_token stop)>;

// The worker threads of one shell. Each runs its work once and ends; the
// group joins the ended ones as new ones start, and stop_and_join asks every
// one still running to stop and waits for it, so no worker outlives the
// shell it works for. Any thread, except stop_and_join (the owner's, once).
class WorkerGroup {
public:
    WorkerGroup() = default;
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;
    ~WorkerGroup() { stop_and_join(); }

    // An error when the system gives no thread, or once stopped.
    Status start(Worker work);
    // Asks every worker to stop and joins it; later starts are refused.
    void stop_and_join();
    // Whether a worker is still at its work.
    bool running() const;

private:
    struct Entry {
        std::jthread thread;
        bool ended = false;
    };
    // Joins the workers that have ended; the lock is held.
    void reap(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::list<std::shared_ptr<Entry>> entries_;
    bool stopped_ = false;
};

}  // namespace tavlin::window_shell
