#pragma once

#include <chrono>
#include <string_view>

#include "window_shell/window_shell.hpp"

// The application's life on the window shell's event loop: the setup hook,
// the run events, the tray icon and the title poll.
namespace tavlin {

inline constexpr std::string_view TRAY_ID = "tavlin-tray";
inline constexpr std::chrono::milliseconds TITLE_POLL_PERIOD{3000};
inline constexpr std::string_view TITLE_POLL_SCRIPT = "window.__tavlinReportTitle && window.__tavlinReportTitle()";

// Main thread, once, when the event loop is ready: removes the pending
// files that interrupted saves left in the data folder, has the pages and
// theme layers load their stored state (the pinned channels, the colour mode),
// starts the diagnostics log, builds the main window, creates the tray icon
// and starts the title poll. An error ends the application.
Status setup_app(window_shell::WindowShell& app);

// Main thread. The re-open event shows the main window again.
void handle_run_event(window_shell::WindowShell& app, window_shell::RunEvent event);

// Main thread. A left click, reported on release, shows the main window;
// every other tray icon event does nothing.
void handle_tray_event(window_shell::WindowShell& app, const window_shell::TrayEvent& event);

// Main thread. Asks the Teams page in "main" for its title every
// TITLE_POLL_PERIOD, the first time one period from now, for as long as the
// main loop runs: a chain of main-loop timers, each armed by the tick
// before it, so nothing wakes the loop between ticks. A tick while no web
// view "main" exists asks nothing. Fails when the first timer cannot be
// armed; a later timer that cannot be armed ends the poll with a log line.
Status poll_title(window_shell::WindowShell& app);

}  // namespace tavlin
