#pragma once

#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// The pane-diagnose report: the application's view of the main window, the
// side panes, the theme state and the latest page dumps, side by side in one
// text. It only reads. Main thread (the dispatcher's).
namespace tavlin::pages {

// The caller reads the pane inset (72 when it cannot).
std::string tavlin_pane_diagnose(window_shell::WindowShell& app, double inset);

// The lines of a log text that mention a paint or a theme pick, the last 8
// joined by " ;; "; empty when none. Pure.
std::string recent_paint_lines(std::string_view log);

}  // namespace tavlin::pages
