/*
 * Records message dialogs and website-data clears so tests can answer and count them.
 * show_message_dialog appends the spec and queues its answer handler, and answer_dialog takes
 * handlers back in the order their dialogs were opened.
 */
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::window_shell {

// --- Dialogs and website data ----------------------------------------------------

Status FakeShell::show_message_dialog(MessageDialogSpec spec, DialogAnswerHandler on_answer) {
    std::lock_guard lock(mutex_);
    if (auto status = check("show_message_dialog", ""); !status) return status;
    dialogs_.push_back(std::move(spec));
    open_dialogs_.push_back(std::move(on_answer));
    return {};
}

bool FakeShell::answer_dialog(DialogAnswer answer) {
    DialogAnswerHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (open_dialogs_.empty()) return false;
        // The handler is moved out under the lock and called only after the lock is released, so
        // it may call back into the shell while it runs.
        handler = std::move(open_dialogs_.front());
        open_dialogs_.pop_front();
    }
    if (handler) handler(answer);
    return true;
}

std::vector<MessageDialogSpec> FakeShell::shown_dialogs() const {
    std::lock_guard lock(mutex_);
    return dialogs_;
}

std::size_t FakeShell::open_dialogs() const {
    std::lock_guard lock(mutex_);
    return open_dialogs_.size();
}

Status FakeShell::clear_website_data(Completion on_done) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = check("clear_website_data", ""); !status) return status;
        ++website_data_clears_;
    }
    // The counter is raised before the completion is posted, so it counts requests. on_done runs
    // later, when the posted tasks are run, never inside this call.
    return post([on_done = std::move(on_done)] {
        if (on_done) on_done(Status{});
    });
}

int FakeShell::website_data_clears() const {
    std::lock_guard lock(mutex_);
    return website_data_clears_;
}

}  // namespace tavlin::window_shell
