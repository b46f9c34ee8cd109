#pragma once

#include "window_shell/window_shell.hpp"

namespace tavlin::window_shell::gtk {

// The exit status after a failed build of the application (the menu
// builder's error).
inline constexpr int BUILD_FAILURE_STATUS = 101;
// The exit status after the setup hook failed.
inline constexpr int SETUP_FAILURE_STATUS = 1;

// Runs the application as a single-instance GtkApplication named by
// config.bundle_identifier. Main thread; returns when the event loop ends.
//
// - In the first instance: builds the menu bar with hooks.build_menu (an
//   error is written to standard error as config.build_failure_text, ": "
//   and the error's text, and BUILD_FAILURE_STATUS is returned), then runs
//   the event loop. The first activation runs hooks.setup; an error is
//   written the same way after config.setup_failure_text and ends the loop
//   with SETUP_FAILURE_STATUS.
//   Every later activation (the user starts the application again) reaches
//   on_run_event as RunEvent::Reopen. The application stays up without
//   windows; it ends through WindowShell::exit.
// - In a second instance: hands the activation to the running one and
//   returns 0 once the activation has been sent, without building anything.
int run_gtk_application(ShellConfig config, AppHooks hooks, RunEventHandler on_run_event);

}  // namespace tavlin::window_shell::gtk
