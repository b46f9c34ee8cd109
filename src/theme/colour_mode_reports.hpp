#pragma once

#include <string>

#include "theme/colour_mode.hpp"
#include "window_shell/window_shell.hpp"

// The Teams page reports its light or dark mode; once the reports have been
// quiet for 900 ms the last one becomes the settled mode the title bars and
// the Slack pane follow.
namespace tavlin::theme {

// Page command. Only "dark" and "light" count, and only from "main";
// reports from other web views are recorded and logged as ignored.
void tavlin_set_window_mode(window_shell::WindowShell& app, const std::string& calling_webview,
                            const std::string& mode);

// Main thread. Stores the settled mode in ChromeState, saves it, repaints
// the title bars and pushes the Slack sheet again.
void apply_window_mode(window_shell::WindowShell& app, ColourMode mode);

}  // namespace tavlin::theme
