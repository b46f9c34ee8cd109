// Evaluation whose end the caller waits for: the engine's answer comes back
// to the main thread, where the caller's callback learns whether the script
// ran.
#include <memory>

#include "window_shell/gtk/gtk_shell.hpp"

namespace tavlin::window_shell::gtk {
namespace {

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<EvaluationDone> done(static_cast<EvaluationDone*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (*done) (*done)(error == nullptr);
}

}  // namespace

Status GtkShell::run_script_then(const std::string& label, const std::string& script, EvaluationDone done) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    // The engine keeps the web view alive until it has answered, and answers
    // with an error when the page goes away first.
    webkit_web_view_evaluate_javascript(view->view.get(), script.c_str(), gssize(script.size()), nullptr, nullptr,
                                        nullptr, on_evaluated, new EvaluationDone(std::move(done)));
    return {};
}

Status GtkShell::evaluate_script_then(const std::string& label, const std::string& script, EvaluationDone done) {
    if (on_main_thread()) return run_script_then(label, script, std::move(done));
    {
        std::lock_guard lock(labels_mutex_);
        if (!live_webviews_.contains(label)) return no_such("web view", label);
    }
    // Carried like evaluate_script's tasks, so the two keep their order. A
    // web view gone by then, or a shell gone, answers "not run".
    std::weak_ptr<GtkShell*> self = self_;
    return post([self, label, script, done = std::move(done)]() mutable {
        auto shell = self.lock();
        if (!shell) {
            if (done) done(false);
            return;
        }
        EvaluationDone kept = done;
        if (!(*shell)->run_script_then(label, script, std::move(done)) && kept) kept(false);
    });
}

}  // namespace tavlin::window_shell::gtk
