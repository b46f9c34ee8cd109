#include "window_shell/worker_group.hpp"

#include <system_error>
#include <vector>

namespace tavlin::window_shell {

Status WorkerGroup::start(Worker work) {
    std::unique_lock lock(mutex_);
    if (stopped_) return make_error("the shell is going");
    reap(lock);
    auto entry = std::make_shared<Entry>();
    try {
        // The entry is filled under the lock, so the worker's own end (which
        // takes it too) always finds its thread in place.
        entry->thread = std::jthread([this, entry, work = std::move(work)](std::stop_token stop) {
            work(stop);
            std::lock_guard done(mutex_);
            entry->ended = true;
        });
    } catch (const std::system_error& error) {
        return make_error(std::string("no worker thread: ") + error.what());
    }
    entries_.push_back(std::move(entry));
    return {};
}

void WorkerGroup::reap(std::unique_lock<std::mutex>&) {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if ((*it)->ended) {
            // It has left its work and only returns now: a short join.
            (*it)->thread.join();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void WorkerGroup::stop_and_join() {
    std::list<std::shared_ptr<Entry>> entries;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        entries.swap(entries_);
    }
    for (auto& entry : entries) entry->thread.request_stop();
    // Outside the lock: an ending worker takes it.
    for (auto& entry : entries)
        if (entry->thread.joinable()) entry->thread.join();
}

bool WorkerGroup::running() const {
    std::lock_guard lock(mutex_);
    for (const auto& entry : entries_)
        if (!entry->ended) return true;
    return false;
}

}  // namespace tavlin::window_shell
