#pragma once

#include <string>

#include "browsing/browsing_state.hpp"
#include "window_shell/window_shell.hpp"

// The main window shows one of three views: "teams" (the Teams page alone),
// "slack" or "muse" (that side pane over it). The view state holds the
// current one; any other text a page sends is kept and shows the Teams
// page.
namespace tavlin {

inline constexpr std::string_view FORCE_MODE_REPORT_SCRIPT =
    "window.__tavlinForceModeReport && window.__tavlinForceModeReport()";
inline constexpr std::string_view SLACK_SWEEP_SCRIPT = "window.__tavlinSlackSweep && window.__tavlinSlackSweep()";

// Main thread. Stores the view, logs it and applies it with the Slack
// sweep; for exactly "teams" it also repaints the title bars and asks the
// Teams page for its colour mode, at once and 1.2 s later.
void show_view(window_shell::WindowShell& app, const std::string& view);

// Main thread. Shows and focuses the view's pane (building it when needed)
// and hides the other existing pane, the Muse pane first.
void apply_view(window_shell::WindowShell& app, const std::string& view, bool sweep);

// Main thread. Applies the current view again, without the sweep, when the
// main window gains the focus or is shown again.
void reassert_view(window_shell::WindowShell& app);

// Any thread. The current view; "teams" before the first switch.
ViewName current_view(window_shell::WindowShell& app);
// Its name as it was asked for.
std::string active_view(window_shell::WindowShell& app);

// Any thread. The label of the web view the user is looking at: a focused
// child window, else the shown pane, else "main". The pane's label comes
// back even when that pane was never built.
std::string surface_label(window_shell::WindowShell& app);

// Page commands.
void tavlin_show_view(window_shell::WindowShell& app, const std::string& view);
void tavlin_open_muse(window_shell::WindowShell& app);

}  // namespace tavlin
