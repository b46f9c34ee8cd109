// The desktop's open-file dialog. GTK dialogs belong to the main thread, so
// it runs there without blocking: the user's answer arrives as the dialog's
// response.
#include <memory>

#include "window_shell/gtk/gtk_shell.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// Lives from show to response: it owns the dialog, its one signal
// connection and the caller's callback.
struct OpenChooser {
    GObjectPtr<GtkFileChooserNative> dialog;
    SignalConnection response;
    FilesChosen chosen;
};

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
    std::vector<std::string> paths;
    GSList* files = gtk_file_chooser_get_files(chooser);
    for (GSList* item = files; item != nullptr; item = item->next) {
        g_autofree char* path = g_file_get_path(G_FILE(item->data));
        if (path != nullptr) paths.emplace_back(path);
    }
    g_slist_free_full(files, g_object_unref);
    return paths;
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
    std::unique_ptr<OpenChooser> open(static_cast<OpenChooser*>(data));
    open->response.disconnect();
    std::optional<std::vector<std::string>> paths;
    if (response == GTK_RESPONSE_ACCEPT) paths = chosen_paths(GTK_FILE_CHOOSER(dialog));
    gtk_native_dialog_destroy(dialog);
    if (open->chosen) open->chosen(std::move(paths));
}

}  // namespace

Status GtkShell::choose_files(FileChooserSpec spec, FilesChosen chosen) {
    if (!on_main_thread()) return make_error("choose_files: not on the main thread");
    auto open = std::make_unique<OpenChooser>();
    open->dialog = GObjectPtr<GtkFileChooserNative>::adopt(
        gtk_file_chooser_native_new(spec.title.c_str(), nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, nullptr, nullptr));
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(open->dialog.get()), spec.multiple ? TRUE : FALSE);
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(open->dialog.get()), FALSE);
    open->chosen = std::move(chosen);
    GtkFileChooserNative* dialog = open->dialog.get();
    OpenChooser* owned = open.release();
    owned->response = SignalConnection(dialog, "response", G_CALLBACK(on_response), owned);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
    return {};
}

}  // namespace tavlin::window_shell::gtk
