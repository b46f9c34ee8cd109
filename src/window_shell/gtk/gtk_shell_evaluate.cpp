// Evaluation whose end the caller waits for: the engine's answer comes back
// to the main thread, where the caller's callback learns whether the script
// ran.
#include <memory>
#include <utility>

#include "window_shell/gtk/gtk_shell.hpp"

namespace tavlin::window_shell::gtk {
namespace {

void on_evaluated(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<EvaluationDone> done(static_cast<EvaluationDone*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(JSCValue) value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (*done) (*done)(error == nullptr);
}

// Answers the caller exactly once: with false when the task carrying it is
// dropped unrun because the shell went first.
class EvaluationAnswer {
public:
    explicit EvaluationAnswer(EvaluationDone done) : done_(std::move(done)) {}
    ~EvaluationAnswer() {
        if (done_) done_(false);
    }
    EvaluationAnswer(const EvaluationAnswer&) = delete;
    EvaluationAnswer& operator=(const EvaluationAnswer&) = delete;

    EvaluationDone take() { return std::exchange(done_, nullptr); }

private:
    EvaluationDone done_;
};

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
    auto answer = std::make_shared<EvaluationAnswer>(std::move(done));
    return post([this, label, script, answer] {
        EvaluationDone kept = answer->take();
        EvaluationDone given = kept;
        if (!run_script_then(label, script, std::move(given)) && kept) kept(false);
    });
}

Status GtkShell::evaluate_script_in(const std::string& label, std::uint64_t document, const std::string& script,
                                    DocumentEvaluationDone done) {
    // Judged and handed over in one step on the main thread, so no
    // document committed in between receives it.
    auto in_document = [this, label, document, script](DocumentEvaluationDone done) -> Status {
        auto* view = find_webview(label);
        if (view == nullptr) return no_such("web view", label);
        if (view->document != document) {
            if (done) done(EvaluationOutcome::OtherDocument);
            return {};
        }
        return run_script_then(label, script, [done = std::move(done)](bool ran) {
            if (done) done(ran ? EvaluationOutcome::Ran : EvaluationOutcome::Failed);
        });
    };
    if (on_main_thread()) return in_document(std::move(done));
    {
        std::lock_guard lock(labels_mutex_);
        if (!live_webviews_.contains(label)) return no_such("web view", label);
    }
    // A task dropped unrun (the shell went first) answers Failed.
    auto answer = std::make_shared<EvaluationAnswer>([done](bool) {
        if (done) done(EvaluationOutcome::Failed);
    });
    return post([in_document, answer, done = std::move(done)]() mutable {
        (void)answer->take();
        if (!in_document(done) && done) done(EvaluationOutcome::Failed);
    });
}

}  // namespace tavlin::window_shell::gtk
