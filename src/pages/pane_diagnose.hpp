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

// Rounded to the nearest whole number, halves away from zero, written as a
// plain integer. Pure.
std::string rounded_text(double value);
// The shortest decimal that reads back to the same value, without a
// fractional part when whole. Pure.
std::string shortest_decimal(double value);
// The lines of a log text that mention a paint or a theme pick, the last 8
// joined by " ;; "; empty when none. Pure.
std::string recent_paint_lines(std::string_view log);

}  // namespace tavlin::pages
