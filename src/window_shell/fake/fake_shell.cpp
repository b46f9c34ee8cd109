/*
 * Implements the checks, inspection queries, state setters and script-outcome injection of the
 * in-memory window shell that tests drive. The inspection, setter and injection methods each take
 * mutex_ themselves. The private check helpers expect mutex_ to be held already and test in a
 * fixed order: the thread, then an injected failure, then whether the window or web view exists.
 * Script evaluations also consult the prefix lists that the inject_script_* methods fill.
 * queue_answer turns the chosen outcome into a posted task, which rereads the web view's process
 * state under the lock when it runs.
 */
#include "window_shell/fake/fake_shell.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace tavlin::window_shell {

FakeShell::FakeShell() : FakeShell(Options{}) {}

FakeShell::FakeShell(Options options) : options_(std::move(options)) {}

FakeShell::~FakeShell() {
    // The workers stop and end before anything they use goes; the tasks
    // they wait for are dropped with them.
    workers_.stop_and_join();
}

namespace {

// The operations the interface lets any thread call.
constexpr std::array<std::string_view, 8> ANY_THREAD = {
    "evaluate_script", "evaluate_script_then", "evaluate_script_in", "reload",
    "post",            "post_delayed",         "start_worker",       "open_external",
};

}  // namespace

// Operations are matched by name against ANY_THREAD, so a name missing from that list counts as
// main-thread-only. ADD_FAILURE marks the test failed but lets the operation carry on.
void FakeShell::main_thread_only(const std::string& operation) const {
    if (std::this_thread::get_id() == main_thread_) return;
    for (std::string_view any : ANY_THREAD)
        if (any == operation) return;
    ADD_FAILURE() << "FakeShell::" << operation << " was called off the main thread";
}

// --- Inspection ---------------------------------------------------------------

const FakeShell::WindowRecord* FakeShell::window(const std::string& label) const {
    std::lock_guard lock(mutex_);
    // The lock covers only the lookup. The pointer refers into a std::map node, which stays put
    // while other entries come and go, so it remains usable until this entry is erased.
    auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : &found->second.record;
}

const FakeShell::WebViewRecord* FakeShell::webview(const std::string& label) const {
    std::lock_guard lock(mutex_);
    auto found = webviews_.find(label);
    return found == webviews_.end() ? nullptr : &found->second.record;
}

std::vector<std::string> FakeShell::evaluated_scripts(const std::string& label) const {
    std::lock_guard lock(mutex_);
    auto found = webviews_.find(label);
    if (found == webviews_.end()) return {};
    return found->second.record.evaluated_scripts;
}

std::vector<std::string> FakeShell::opened_urls() const {
    std::lock_guard lock(mutex_);
    return opened_urls_;
}

std::optional<std::int64_t> FakeShell::badge() const {
    std::lock_guard lock(mutex_);
    return badge_;
}

int FakeShell::badge_updates() const {
    std::lock_guard lock(mutex_);
    return badge_updates_;
}

std::optional<std::string> FakeShell::menu_choice(const std::string& action) const {
    std::lock_guard lock(mutex_);
    auto found = menu_choices_.find(action);
    if (found == menu_choices_.end()) return std::nullopt;
    return found->second;
}

const std::optional<TraySpec>& FakeShell::tray() const {
    std::lock_guard lock(mutex_);
    return tray_;
}

std::vector<std::string> FakeShell::destroyed_windows() const {
    std::lock_guard lock(mutex_);
    return destroyed_;
}

// --- State setters ------------------------------------------------------------

void FakeShell::set_current_url(const std::string& webview_label, const std::string& url) {
    std::lock_guard lock(mutex_);
    auto found = webviews_.find(webview_label);
    if (found == webviews_.end()) return;
    found->second.record.url = url;
    // An address change commits a new document, so an evaluate_script_in aimed at the earlier
    // document number no longer matches. An unknown label is ignored silently.
    ++found->second.record.document;
}

void FakeShell::set_document_filled(const std::string& webview_label) {
    std::lock_guard lock(mutex_);
    auto found = webviews_.find(webview_label);
    if (found != webviews_.end()) found->second.record.empty_document = false;
}

void FakeShell::set_scale_factor(const std::string& window_label, double scale) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window_label);
    if (found != windows_.end()) found->second.record.scale_factor = scale;
}

void FakeShell::set_window_visible_after_show(const std::string& window_label, bool visible) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window_label);
    if (found != windows_.end()) found->second.visible_after_show = visible;
}

void FakeShell::set_window_minimized(const std::string& window_label) {
    std::lock_guard lock(mutex_);
    auto found = windows_.find(window_label);
    if (found != windows_.end()) found->second.record.minimized = true;
}

void FakeShell::set_focused_window(const std::string& window_label) {
    std::lock_guard lock(mutex_);
    // Every window is rewritten, so at most one ends up focused; a label matching no window leaves
    // all of them unfocused.
    for (auto& [label, window] : windows_) window.record.focused = label == window_label;
}

// --- Failure injection ----------------------------------------------------------

void FakeShell::inject_failure(const std::string& operation, const std::string& label) {
    std::lock_guard lock(mutex_);
    // The pairs are stored in a set, so injecting the same (operation, label) twice adds one
    // entry.
    failures_.emplace(operation, label);
}

void FakeShell::inject_script_failure(const std::string& prefix, const std::string& message) {
    std::lock_guard lock(mutex_);
    failing_scripts_.emplace_back(prefix, message);
}

void FakeShell::inject_script_exception(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    throwing_scripts_.push_back(prefix);
}

void FakeShell::inject_script_not_run(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    unrun_scripts_.push_back(prefix);
}

void FakeShell::inject_script_throws_in_page(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    raising_scripts_.push_back(prefix);
}

void FakeShell::inject_script_unanswered(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    unanswered_scripts_.push_back(prefix);
}

void FakeShell::inject_web_process_end(const std::string& prefix) {
    std::lock_guard lock(mutex_);
    process_ending_scripts_.push_back(prefix);
}

void FakeShell::clear_failures() {
    std::vector<DocumentEvaluationDone> dropped;
    {
        std::lock_guard lock(mutex_);
        failures_.clear();
        failing_scripts_.clear();
        throwing_scripts_.clear();
        unrun_scripts_.clear();
        raising_scripts_.clear();
        unanswered_scripts_.clear();
        process_ending_scripts_.clear();
        // The held answers are swapped out under the lock. They are destroyed as the function
        // ends, without ever being called.
        dropped.swap(held_answers_);
    }
    // Dropped outside the lock: a caller's callback may ask the shell.
}

namespace {

bool any_prefix_of(const std::vector<std::string>& prefixes, const std::string& script) {
    // An empty prefix matches every script; an empty list matches none.
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const std::string& prefix) { return script.starts_with(prefix); });
}

}  // namespace

EvaluationOutcome FakeShell::script_end(const std::string& script) const {
    // Not-run is tested first, so a script matched by both inject_script_not_run and
    // inject_script_throws_in_page ends as Failed.
    if (any_prefix_of(unrun_scripts_, script)) return EvaluationOutcome::Failed;
    if (any_prefix_of(raising_scripts_, script)) return EvaluationOutcome::Threw;
    return EvaluationOutcome::Ran;
}

void FakeShell::queue_answer(const std::string& label, const std::string& script, EvaluationOutcome outcome,
                             DocumentEvaluationDone done) {
    if (any_prefix_of(unanswered_scripts_, script)) {
        // The answer is held instead of queued; only clear_failures or the shell's destruction
        // drops it, uncalled.
        held_answers_.push_back(std::move(done));
        return;
    }
    WebViewEntry& entry = webviews_.at(label);
    // ends is captured before any increment, so the task can tell whether the process ended after
    // queueing. Example: process_ends is 0 and the script matches a process-ending prefix. The
    // count becomes 1 and the document moves from 3 to 4, with 3 recorded as the ended one. The
    // task then sees 1 != 0 and reports Failed.
    const std::uint64_t ends = entry.process_ends;
    if (any_prefix_of(process_ending_scripts_, script)) {
        ++entry.process_ends;
        entry.process_ended_document = entry.record.document;
        ++entry.record.document;
    }
    queue_task([this, label, ends, outcome, done = std::move(done)] {
        bool process_ended = false;
        {
            std::lock_guard lock(mutex_);
            const auto found = webviews_.find(label);
            // When the web view is gone by the time the task runs, process_ended stays false and
            // the chosen outcome is passed on.
            process_ended = found != webviews_.end() && found->second.process_ends != ends;
        }
        // done runs after the lock is released, so a callback that calls into the shell does not
        // block on mutex_.
        if (done) done(process_ended ? EvaluationOutcome::Failed : outcome);
    });
}

Status FakeShell::check_evaluation(const std::string& operation, const std::string& label,
                                   const std::string& script) const {
    // The order is: web view and injected failure, unavailable page calls, failure prefixes (first
    // match wins), then throwing prefixes. A script matched by both a failure prefix and an
    // exception prefix returns the error without throwing.
    if (auto status = check_webview(operation, label); !status) return status;
    // As a real port without its way into pages: no script runs.
    if (options_.page_calls_unavailable)
        return make_error("no script runs in pages: " + *options_.page_calls_unavailable);
    for (const auto& [prefix, message] : failing_scripts_)
        if (script.starts_with(prefix)) return make_error(message);
    for (const auto& prefix : throwing_scripts_)
        if (script.starts_with(prefix)) throw std::runtime_error("injected exception");
    return {};
}

bool FakeShell::injected(const std::string& operation, const std::string& label) const {
    // An entry with an empty label applies the failure to every label of that operation.
    return failures_.contains({operation, ""}) || failures_.contains({operation, label});
}

Status FakeShell::check(const std::string& operation, const std::string& label) const {
    // The thread is checked first, so a call from the wrong thread fails the test even when a
    // failure is also injected for it.
    main_thread_only(operation);
    if (injected(operation, label)) return make_error("injected failure");
    return {};
}

Status FakeShell::check_window(const std::string& operation, const std::string& label) const {
    if (auto status = check(operation, label); !status) return status;
    if (!windows_.contains(label)) return make_error("no window labelled " + label);
    return {};
}

Status FakeShell::check_webview(const std::string& operation, const std::string& label) const {
    if (auto status = check(operation, label); !status) return status;
    if (!webviews_.contains(label)) return make_error("no web view labelled " + label);
    return {};
}

bool FakeShell::label_in_use(const std::string& label) const {
    // Windows and web views share one label space, so a label taken by either counts as in use.
    return windows_.contains(label) || webviews_.contains(label);
}

double FakeShell::window_scale(const std::string& window_label) const {
    auto found = windows_.find(window_label);
    // An unknown window counts as scale 1.0 rather than as an error.
    return found == windows_.end() ? 1.0 : found->second.record.scale_factor;
}

}  // namespace tavlin::window_shell
