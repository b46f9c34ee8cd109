// The message dialog and the clearing of website data of the GTK shell:
// both return at once and answer through a callback, so the main loop never
// runs nested.
#include <algorithm>

#include "window_shell/gtk/gtk_shell.hpp"
#include "window_shell/gtk/main_thread_tasks.hpp"

namespace tavlin::window_shell::gtk {
namespace {

struct PendingClear {
    // The shell's task queue: the answer goes through it, so nothing is
    // answered once the shell is gone.
    std::weak_ptr<MainThreadTasks> tasks;
    Completion on_done;
};

void on_cleared(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<PendingClear> pending(static_cast<PendingClear*>(data));
    g_autoptr(GError) error = nullptr;
    const bool cleared =
        webkit_website_data_manager_clear_finish(WEBKIT_WEBSITE_DATA_MANAGER(source), result, &error);
    auto tasks = pending->tasks.lock();
    if (!tasks || !pending->on_done) return;
    Status outcome = cleared ? Status{}
                             : Status{make_error(std::string("website data not cleared: ") +
                                                 (error != nullptr ? error->message : "unknown error"))};
    (void)tasks->post([on_done = std::move(pending->on_done), outcome = std::move(outcome)] { on_done(outcome); });
}

}  // namespace

struct DialogSignals {
    static void on_response(GtkDialog* dialog, gint response, gpointer data) {
        auto* shell = static_cast<GtkShell*>(data);
        auto found = std::find_if(shell->dialogs_.begin(), shell->dialogs_.end(),
                                  [dialog](const auto& open) { return open->dialog.get() == GTK_WIDGET(dialog); });
        if (found == shell->dialogs_.end()) return;
        // Escape and closing the dialog answer GTK_RESPONSE_DELETE_EVENT:
        // only the OK button is an OK.
        const DialogAnswer answer = response == GTK_RESPONSE_OK ? DialogAnswer::Ok : DialogAnswer::Cancel;
        DialogAnswerHandler handler = std::move((*found)->on_answer);
        shell->dialogs_.erase(found);  // destroys the dialog
        if (handler) handler(answer);
    }
};

Status GtkShell::show_message_dialog(MessageDialogSpec spec, DialogAnswerHandler on_answer) {
    if (!on_main_thread()) return make_error("dialogs must be shown on the main thread");
    const GtkMessageType type = spec.level == DialogLevel::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO;
    GtkWidget* widget =
        gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK_CANCEL, "%s", spec.title.c_str());
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(widget), "%s", spec.message.c_str());
    gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);

    auto open = std::make_unique<OpenDialog>();
    open->dialog = GObjectPtr<GtkWidget>::retain(widget);
    open->on_answer = std::move(on_answer);
    open->response = SignalConnection(widget, "response", G_CALLBACK(DialogSignals::on_response), this);
    dialogs_.push_back(std::move(open));
    gtk_widget_show(widget);
    return {};
}

Status GtkShell::clear_website_data(Completion on_done) {
    if (!on_main_thread()) return make_error("website data must be cleared from the main thread");
    WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(web_context());
    if (manager == nullptr) return make_error("no website data store");
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr, on_cleared,
                                      new PendingClear{tasks_, std::move(on_done)});
    return {};
}

}  // namespace tavlin::window_shell::gtk
