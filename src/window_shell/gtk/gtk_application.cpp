/*
 * Starts the single-instance GTK application. Registration tells a second launch apart from the
 * first; only the first builds the shell and menu bar and runs the main loop. An Activation record
 * on this function's stack carries the shell, the setup hook, the re-open handler and the exit
 * status to the activate handler. The signal connection that holds a pointer to the record is
 * dropped before the record is.
 */
#include "window_shell/gtk/gtk_application.hpp"

#include <gtk/gtk.h>

#include <cstdio>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/gtk/gtk_shell.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// activated separates the first activation, which runs setup, from later re-opens. status stays 0
// unless setup fails.
struct Activation {
    GtkShell* shell = nullptr;
    GtkApplication* application = nullptr;
    std::function<Status(WindowShell&)> setup;
    RunEventHandler on_run_event;
    std::string setup_failure_text;
    bool activated = false;
    int status = 0;
};

void on_activate(GApplication*, gpointer data) {
    auto* activation = static_cast<Activation*>(data);
    if (activation->activated) {
        if (activation->on_run_event) activation->on_run_event(RunEvent::Reopen);
        return;
    }
    activation->activated = true;
    // The application lives on while no window is open (the main window
    // only hides), until it is told to exit.
    g_application_hold(G_APPLICATION(activation->application));
    if (!activation->setup) return;
    const Status setup = activation->setup(*activation->shell);
    if (setup) return;
    std::fprintf(stderr, "%s: %s\n", activation->setup_failure_text.c_str(), setup.error().message.c_str());
    // Kept in status because quitting alone ends the loop without saying why. The caller returns
    // this value in preference to the loop's own status.
    activation->status = SETUP_FAILURE_STATUS;
    g_application_quit(G_APPLICATION(activation->application));
}

}  // namespace

int run_gtk_application(ShellConfig config, AppHooks hooks, RunEventHandler on_run_event) {
    auto application = GObjectPtr<GtkApplication>::adopt(
        gtk_application_new(config.bundle_identifier.c_str(), G_APPLICATION_DEFAULT_FLAGS));
    g_autoptr(GError) error = nullptr;
    if (!g_application_register(G_APPLICATION(application.get()), nullptr, &error)) {
        std::fprintf(stderr, "%s: %s\n", config.build_failure_text.c_str(), error->message);
        return BUILD_FAILURE_STATUS;
    }
    if (g_application_get_is_remote(G_APPLICATION(application.get()))) {
        // Another instance runs: it receives this launch as a re-open. Run
        // forwards the activation and waits until it has left the process.
        return g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    }

    // setup and build_menu are moved out, and the failure texts copied, before hooks and config
    // are moved into the shell.
    auto setup = std::move(hooks.setup);
    auto build_menu = std::move(hooks.build_menu);
    const std::string build_failure_text = config.build_failure_text;
    std::string setup_failure_text = config.setup_failure_text;
    GtkShell shell(application.get(), std::move(config), std::move(hooks));
    if (build_menu) {
        auto bar = build_menu(shell);
        if (!bar) {
            std::fprintf(stderr, "%s: %s\n", build_failure_text.c_str(), bar.error().message.c_str());
            return BUILD_FAILURE_STATUS;
        }
        (void)shell.install_menu_bar(bar.value());
    }

    Activation activation{&shell, application.get(), std::move(setup), std::move(on_run_event),
                          std::move(setup_failure_text)};
    // Declared after activation so it is destroyed first, disconnecting the handler before the
    // record it points to goes away.
    SignalConnection activate(application.get(), "activate", G_CALLBACK(on_activate), &activation);
    const int status = g_application_run(G_APPLICATION(application.get()), 0, nullptr);
    return activation.status != 0 ? activation.status : status;
}

}  // namespace tavlin::window_shell::gtk
