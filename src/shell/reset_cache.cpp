#include "shell/reset_cache.hpp"

#include "common/diag_log.hpp"

namespace tavlin {
namespace {

using window_shell::DialogAnswer;
using window_shell::WindowShell;

void reload_if_present(WindowShell& app, const std::string& label) {
    if (app.webview_exists(label)) (void)app.reload(label);
}

void on_answer(WindowShell& app, const std::string& label, DialogAnswer answer) {
    if (answer != DialogAnswer::Ok) {
        diag_log(app, "reset-cache: cancelled at confirmation");
        return;
    }
    diag_log(app, "reset-cache: CONFIRMED — clearing all browsing data");
    // The store is shared, so it is cleared even when the web view that
    // asked is gone; a reload before the clearing ends would find the old
    // sign-in still there.
    const Status started = app.clear_website_data([&app, label](const Status&) { reload_if_present(app, label); });
    if (!started) reload_if_present(app, label);
}

}  // namespace

void confirmed_reset_cache(WindowShell& app, const std::string& label) {
    diag_log(app, "reset-cache: invoked on [" + label + "] — confirmation shown");
    window_shell::MessageDialogSpec dialog;
    dialog.level = window_shell::DialogLevel::Warning;
    dialog.title = "Reset Cache — signs you out everywhere";
    dialog.message =
        "This clears ALL saved site data for Teams, Slack, Muse and Copilot (they share one data store) and "
        "signs you out of every service. Continue?";
    const Status shown =
        app.show_message_dialog(std::move(dialog), [&app, label](DialogAnswer answer) { on_answer(app, label, answer); });
    if (!shown) on_answer(app, label, DialogAnswer::Cancel);
}

}  // namespace tavlin
