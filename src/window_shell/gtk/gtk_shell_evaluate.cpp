// The application's scripts for a page. Each goes to the web process
// extension, which runs it in the page's top frame as the page's own code:
// the engine's own evaluation would run it as if the user had just acted,
// and lend that to whatever page code the script reaches. The engine's
// answer comes back to the main thread, where a caller's callback learns
// whether the script ran.
#include <memory>
#include <utility>

#include "window_shell/gtk/gtk_shell.hpp"
#include "window_shell/gtk/page_transport.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// How the extension's reply says the script ended. A page gone first (its
// web process ended, its web view went), or an engine with no one to run
// it, answers with an error or no reply of ours: not run. A reply of ours
// that says not ran is a script that threw in the page (the extension
// answers so too for a page with no document yet, which a script bound to
// a committed document does not meet).
EvaluationOutcome script_end(WebKitUserMessage* reply) {
    if (reply == nullptr || g_strcmp0(webkit_user_message_get_name(reply), PAGE_SCRIPT_END_MESSAGE) != 0)
        return EvaluationOutcome::Failed;
    GVariant* parameters = webkit_user_message_get_parameters(reply);
    if (parameters == nullptr || !g_variant_is_of_type(parameters, G_VARIANT_TYPE(PAGE_SCRIPT_END_PARAMETERS)))
        return EvaluationOutcome::Failed;
    gboolean ran = FALSE;
    g_variant_get(parameters, "(b)", &ran);
    return ran != FALSE ? EvaluationOutcome::Ran : EvaluationOutcome::Threw;
}

void on_script_end(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<DocumentEvaluationDone> done(static_cast<DocumentEvaluationDone*>(data));
    g_autoptr(GError) error = nullptr;
    g_autoptr(WebKitUserMessage) reply =
        webkit_web_view_send_message_to_page_finish(WEBKIT_WEB_VIEW(source), result, &error);
    if (*done) (*done)(script_end(reply));
}

// evaluate_script_then's caller learns only whether the script ran.
DocumentEvaluationDone told_whether_ran(EvaluationDone done) {
    if (!done) return nullptr;
    return [done = std::move(done)](EvaluationOutcome end) { done(end == EvaluationOutcome::Ran); };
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

Error no_process(const std::string& label) { return make_error("web view " + label + " has no web process"); }

}  // namespace

Status GtkShell::can_run_scripts() const {
    // Without the extension nothing runs in pages: the engine's own way
    // would hand each page a user gesture.
    if (!web_extensions_dir_) return make_error("no script runs in pages: " + page_calls_unavailable_.value_or(""));
    return {};
}

Status GtkShell::can_post_script(const std::string& label) const {
    {
        std::lock_guard lock(labels_mutex_);
        if (!live_webviews_.contains(label)) return no_such("web view", label);
        if (processless_webviews_.contains(label)) return no_process(label);
    }
    return can_run_scripts();
}

Status GtkShell::run_script(const std::string& label, const std::string& script) {
    return run_script_then(label, script, nullptr);
}

Status GtkShell::run_script_then(const std::string& label, const std::string& script, DocumentEvaluationDone done) {
    auto* view = find_webview(label);
    if (view == nullptr) return no_such("web view", label);
    if (view->process_ended) return no_process(label);
    if (Status can = can_run_scripts(); !can) return can;
    GVariant* text = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, script.empty() ? "" : script.data(),
                                               script.size(), 1);
    WebKitUserMessage* message = webkit_user_message_new(PAGE_SCRIPT_MESSAGE, g_variant_new_tuple(&text, 1));
    // The message goes in the order sent, behind any load or script handed
    // over before it, whether or not an answer is asked for.
    if (!done) {
        // No one waits for the end: a message that asks for no answer
        // costs neither process a reply, which the title poll's would every
        // few seconds of an idle page.
        webkit_web_view_send_message_to_page(view->view.get(), message, nullptr, nullptr, nullptr);
        return {};
    }
    // The engine keeps the web view alive until it has answered, and answers
    // with an error when the page or its process goes away first.
    webkit_web_view_send_message_to_page(view->view.get(), message, nullptr, on_script_end,
                                         new DocumentEvaluationDone(std::move(done)));
    return {};
}

Status GtkShell::evaluate_script_then(const std::string& label, const std::string& script, EvaluationDone done) {
    if (on_main_thread()) return run_script_then(label, script, told_whether_ran(std::move(done)));
    if (Status can = can_post_script(label); !can) return can;
    // Carried like evaluate_script's tasks, so the two keep their order. A
    // web view gone by then, or a shell gone, answers "not run".
    auto answer = std::make_shared<EvaluationAnswer>(std::move(done));
    return post([this, label, script, answer] {
        EvaluationDone kept = answer->take();
        EvaluationDone given = kept;
        if (!run_script_then(label, script, told_whether_ran(std::move(given))) && kept) kept(false);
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
            if (done)
                done(document == view->process_ended_document ? EvaluationOutcome::ProcessEnded
                                                               : EvaluationOutcome::OtherDocument);
            return {};
        }
        return run_script_then(label, script, [done = std::move(done)](EvaluationOutcome end) {
            if (done) done(end);
        });
    };
    if (on_main_thread()) return in_document(std::move(done));
    // A web view whose process ended is judged on the main thread too: the
    // document the script was meant for went with the process.
    {
        std::lock_guard lock(labels_mutex_);
        if (!live_webviews_.contains(label)) return no_such("web view", label);
    }
    if (Status can = can_run_scripts(); !can) return can;
    // A task dropped unrun (the shell went first) answers Failed.
    auto answer = std::make_shared<EvaluationAnswer>([done](bool) {
        if (done) done(EvaluationOutcome::Failed);
    });
    return post([in_document, answer, done = std::move(done)]() mutable {
        (void)answer->take();
        if (!in_document(done) && done) done(EvaluationOutcome::Failed);
    });
}

Status GtkShell::evaluate_script(const std::string& label, const std::string& script) {
    if (on_main_thread()) return run_script(label, script);
    if (Status can = can_post_script(label); !can) return can;
    // Tasks run only while the shell lives.
    return post([this, label, script] { (void)run_script(label, script); });
}

}  // namespace tavlin::window_shell::gtk
