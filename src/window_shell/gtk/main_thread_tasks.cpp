#include "window_shell/gtk/main_thread_tasks.hpp"

#include <algorithm>

namespace tavlin::window_shell::gtk {

// The GSource, with the queue it serves. The queue owns the source; the
// source sees the queue only while it lives.
struct MainThreadTasks::Source {
    GSource base;
    std::weak_ptr<MainThreadTasks>* owner;
};

GSourceFuncs MainThreadTasks::SOURCE_FUNCS = {
    &MainThreadTasks::prepare, &MainThreadTasks::check, &MainThreadTasks::dispatch,
    &MainThreadTasks::finalize, nullptr,                 nullptr,
};

std::shared_ptr<MainThreadTasks> MainThreadTasks::create(GMainContext* context) {
    std::shared_ptr<MainThreadTasks> tasks(new MainThreadTasks());
    tasks->context_ = g_main_context_ref(context);
    GSource* source = g_source_new(&SOURCE_FUNCS, sizeof(Source));
    reinterpret_cast<Source*>(source)->owner = new std::weak_ptr<MainThreadTasks>(tasks);
    g_source_set_name(source, "main-thread tasks");
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    // A task may run a nested main loop (a modal dialog); the tasks behind
    // it still run meanwhile.
    g_source_set_can_recurse(source, TRUE);
    g_source_attach(source, context);
    tasks->source_ = source;
    return tasks;
}

MainThreadTasks::~MainThreadTasks() {
    close();
    g_main_context_unref(context_);
}

bool MainThreadTasks::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        immediate_.push_back(std::move(task));
    }
    wake();
    return true;
}

bool MainThreadTasks::post_delayed(std::chrono::milliseconds delay, Task task) {
    const std::int64_t microseconds =
        std::chrono::duration_cast<std::chrono::microseconds>(std::max(delay, std::chrono::milliseconds{0})).count();
    {
        std::lock_guard lock(mutex_);
        if (closed_) return false;
        delayed_.emplace(DelayedKey{g_get_monotonic_time() + microseconds, next_sequence_++}, std::move(task));
    }
    wake();
    return true;
}

void MainThreadTasks::wake() {
    // The loop's own thread asks the source again before it next sleeps;
    // another thread must wake a loop that may be asleep already.
    if (!g_main_context_is_owner(context_)) g_main_context_wakeup(context_);
}

void MainThreadTasks::close() {
    std::deque<Task> immediate;
    std::map<DelayedKey, Task> delayed;
    GSource* source = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        closed_ = true;
        immediate.swap(immediate_);
        delayed.swap(delayed_);
        source = std::exchange(source_, nullptr);
    }
    if (source != nullptr) {
        g_source_destroy(source);
        g_source_unref(source);
    }
    // The dropped tasks go here, outside the lock: what they hold may post
    // again, and is refused.
}

std::int64_t MainThreadTasks::wait_time() {
    std::lock_guard lock(mutex_);
    if (closed_) return -1;
    if (!immediate_.empty()) return 0;
    if (delayed_.empty()) return -1;  // nothing waits: sleep until woken
    return std::max<std::int64_t>(0, delayed_.begin()->first.first - g_get_monotonic_time());
}

gboolean MainThreadTasks::prepare(GSource* source, gint* timeout) {
    const auto tasks = reinterpret_cast<Source*>(source)->owner->lock();
    const std::int64_t wait = tasks ? tasks->wait_time() : -1;
    // Rounded up: a loop that woke a little early would only turn again.
    *timeout = wait < 0 ? -1 : gint(std::min<std::int64_t>((wait + 999) / 1000, G_MAXINT));
    return wait == 0;
}

gboolean MainThreadTasks::check(GSource* source) {
    const auto tasks = reinterpret_cast<Source*>(source)->owner->lock();
    return tasks && tasks->wait_time() == 0;
}

gboolean MainThreadTasks::dispatch(GSource* source, GSourceFunc, gpointer) {
    // Held for the turn: a task may close the queue and let its shell go.
    const std::shared_ptr<MainThreadTasks> tasks = reinterpret_cast<Source*>(source)->owner->lock();
    if (!tasks) return G_SOURCE_REMOVE;
    tasks->run_turn();
    return G_SOURCE_CONTINUE;
}

void MainThreadTasks::finalize(GSource* source) {
    auto* owned = reinterpret_cast<Source*>(source);
    delete std::exchange(owned->owner, nullptr);
}

void MainThreadTasks::run_turn() {
    std::size_t waiting = 0;
    {
        std::lock_guard lock(mutex_);
        if (closed_) return;
        waiting = immediate_.size();
    }
    if (waiting > 0) {
        // The tasks posted by these wait for the next turn, so a task that
        // keeps posting cannot hold the loop.
        for (; waiting > 0; --waiting) {
            Task task;
            {
                std::lock_guard lock(mutex_);
                if (closed_ || immediate_.empty()) return;
                task = std::move(immediate_.front());
                immediate_.pop_front();
            }
            if (task) task();
        }
    } else {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (closed_) return;
            if (!delayed_.empty() && delayed_.begin()->first.first <= g_get_monotonic_time()) {
                auto node = delayed_.extract(delayed_.begin());
                task = std::move(node.mapped());
            }
        }
        if (task) task();
    }
}

}  // namespace tavlin::window_shell::gtk
