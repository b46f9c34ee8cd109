#pragma once

#include "window_shell/window_shell.hpp"

// The file-drop events of the main window, the Slack pane and the Muse pane,
// handed to the drop routing with the view and pane inset they land on.
// Main thread.
namespace tavlin {

void handle_main_window_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event);
void handle_slack_pane_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event);
void handle_muse_pane_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event);

}  // namespace tavlin
