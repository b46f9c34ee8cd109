#pragma once

#include <glib.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "window_shell/window_shell.hpp"

namespace tavlin::window_shell::gtk {

// The tasks posted to the main thread, behind one GLib source of their own.
//
// GLib runs timeouts that fall due in the same main-loop turn in the order
// they were added, not in the order they fell due, so a loop that wakes
// late (a loaded machine) would run a later task first. Here every delayed
// task waits in one queue ordered by due time (posting order among equals)
// and the source asks the loop to sleep until the earliest of them only, or
// until woken when none waits: it never wakes the loop while nothing is
// due. Tasks posted to run at once go before any delayed task, and the
// tasks a task posts run before the next delayed task, as the fake's clock
// does it.
//
// Once closed (its shell is gone) it runs nothing more: the tasks still
// waiting are dropped with what they hold, and later posts are refused.
class MainThreadTasks {
public:
    // Attaches the source to context, the context of the main loop. Main
    // thread.
    static std::shared_ptr<MainThreadTasks> create(GMainContext* context);
    ~MainThreadTasks();
    MainThreadTasks(const MainThreadTasks&) = delete;
    MainThreadTasks& operator=(const MainThreadTasks&) = delete;

    // Any thread. False, and the task dropped, once closed.
    bool post(Task task);
    bool post_delayed(std::chrono::milliseconds delay, Task task);

    // Drops every task not run yet and takes the source off the context.
    // The main thread, also from inside a task.
    void close();

private:
    // Due time on GLib's monotonic clock (microseconds), then posting order.
    using DelayedKey = std::pair<std::int64_t, std::uint64_t>;
    struct Source;

    MainThreadTasks() = default;
    static gboolean prepare(GSource* source, gint* timeout);
    static gboolean check(GSource* source);
    static gboolean dispatch(GSource* source, GSourceFunc, gpointer);
    static void finalize(GSource* source);
    static GSourceFuncs SOURCE_FUNCS;

    // Microseconds until a task is to run: 0 when one is, -1 when none
    // waits.
    std::int64_t wait_time();
    // Has the loop ask the source again after a post.
    void wake();
    // One turn of the source: the tasks posted to run at once, or else the
    // earliest delayed task if it is due.
    void run_turn();

    GMainContext* context_ = nullptr;
    std::mutex mutex_;
    bool closed_ = false;
    GSource* source_ = nullptr;
    std::deque<Task> immediate_;
    std::map<DelayedKey, Task> delayed_;
    std::uint64_t next_sequence_ = 0;
};

}  // namespace tavlin::window_shell::gtk
