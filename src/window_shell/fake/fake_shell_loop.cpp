/*
 * Drives the fake shell's main loop by hand. Posted tasks wait in posted_ until the test calls
 * run_posted, and delayed tasks wait on a virtual clock that moves only through advance_clock.
 * Delayed tasks are keyed by due time and a sequence number, so tasks with equal due times run in
 * posting order. Tasks from other threads that arrive during a run are held in arriving_ and join
 * the queue after it ends.
 */
#include <algorithm>

#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::window_shell {

// --- Main loop and virtual clock ------------------------------------------------

Status FakeShell::post(Task task) {
    std::lock_guard lock(mutex_);
    if (auto status = check("post", ""); !status) return status;
    queue_task(std::move(task));
    return {};
}

void FakeShell::queue_task(Task task) {
    // Off the main thread, tasks posted during a run are held back, so a run drains only what was
    // queued before it and from the main thread.
    if (running_posted_ && std::this_thread::get_id() != main_thread_)
        arriving_.push_back(std::move(task));
    else
        posted_.push_back(std::move(task));
    queued_.notify_all();
}

Status FakeShell::start_worker(Worker work) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = check("start_worker", ""); !status) return status;
    }
    return workers_.start(std::move(work));
}

bool FakeShell::wait_for_workers(std::chrono::milliseconds limit) {
    const auto give_up = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Posted work runs on each pass. Once no worker runs, a final pass picks up anything the
        // workers posted last.
        run_posted();
        if (!workers_.running()) {
            run_posted();
            return true;
        }
        std::unique_lock lock(mutex_);
        // The limit is checked only between passes, so a long task can run past it.
        if (std::chrono::steady_clock::now() >= give_up) return false;
        // A worker's end posts nothing: look again after a moment.
        queued_.wait_for(lock, std::chrono::milliseconds(2), [this] { return !posted_.empty(); });
    }
}

Status FakeShell::post_delayed(std::chrono::milliseconds delay, Task task) {
    std::lock_guard lock(mutex_);
    if (auto status = check("post_delayed", ""); !status) return status;
    // Negative delays are clamped to zero, which makes the task due at the current virtual time.
    const auto due = now_ + std::max(delay, std::chrono::milliseconds{0});
    delayed_.emplace(DelayedKey{due, delayed_sequence_++}, std::move(task));
    return {};
}

std::optional<Task> FakeShell::take_posted() {
    std::lock_guard lock(mutex_);
    if (posted_.empty()) return std::nullopt;
    Task task = std::move(posted_.front());
    posted_.pop_front();
    return task;
}

std::optional<Task> FakeShell::take_due(std::chrono::milliseconds until) {
    std::lock_guard lock(mutex_);
    if (delayed_.empty() || delayed_.begin()->first.first > until) return std::nullopt;
    auto node = delayed_.extract(delayed_.begin());
    // Taking a timer moves the clock to its due time, so its task sees now() at that instant. For
    // example, a 50 ms timer under advance_clock(100) sees 50.
    now_ = node.key().first;
    return std::move(node.mapped());
}

std::size_t FakeShell::run_posted() {
    {
        std::lock_guard lock(mutex_);
        running_posted_ = true;
    }
    std::size_t ran = 0;
    while (auto task = take_posted()) {
        if (*task) (*task)();
        ++ran;
    }
    std::lock_guard lock(mutex_);
    running_posted_ = false;
    // Held-back tasks join posted_ for the next run, not this one.
    for (auto& task : arriving_) posted_.push_back(std::move(task));
    arriving_.clear();
    return ran;
}

void FakeShell::advance_clock(std::chrono::milliseconds by) {
    const auto target = now() + std::max(by, std::chrono::milliseconds{0});
    // Work already queued runs before any timer, as on a real main loop.
    run_posted();
    while (auto task = take_due(target)) {
        if (*task) (*task)();
        // Tasks that a timer posts run before the next timer fires.
        run_posted();
    }
    {
        std::lock_guard lock(mutex_);
        // After the last due timer, the clock lands exactly on the target even if nothing was due.
        now_ = target;
    }
    run_posted();
}

std::chrono::milliseconds FakeShell::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

// --- Application ----------------------------------------------------------------

void FakeShell::exit(int status) { throw FakeExit{status}; }

std::optional<std::filesystem::path> FakeShell::data_dir() const { return options_.data_dir; }

std::optional<Icon> FakeShell::default_window_icon() const { return options_.window_icon; }

Status FakeShell::set_badge(const std::string& window_label, std::optional<std::int64_t> count) {
    std::lock_guard lock(mutex_);
    if (auto status = check_window("set_badge", window_label); !status) return status;
    // The badge is one value for the whole shell, and window_label is only checked. Every call
    // counts as an update, even when count is unchanged.
    badge_ = count;
    ++badge_updates_;
    return {};
}

void FakeShell::open_external(const std::string& url) {
    std::lock_guard lock(mutex_);
    opened_urls_.push_back(url);
}

Status FakeShell::create_tray(TraySpec spec) {
    std::lock_guard lock(mutex_);
    if (auto status = check("create_tray", spec.id); !status) return status;
    // Only one tray icon may exist, so a second create_tray fails.
    if (tray_) return make_error("the tray icon exists already");
    tray_ = std::move(spec);
    return {};
}

// The fake keeps no menu bar, so any group and target is taken.
Status FakeShell::set_menu_choice(const std::string& action, const std::string& target) {
    std::lock_guard lock(mutex_);
    if (auto status = check("set_menu_choice", action); !status) return status;
    menu_choices_[action] = target;
    return {};
}

}  // namespace tavlin::window_shell
