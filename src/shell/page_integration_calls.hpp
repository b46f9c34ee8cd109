#pragma once

#include <string>

#include "pages/slack_dms.hpp"
#include "window_shell/window_shell.hpp"

// Where the page integrations meet view switching and the pane layout: the
// current view, the pane inset and the surface in front, and the page
// commands and menu actions that need them. Main thread.
namespace tavlin {

// Interim answers while the application has no side panes: the view is
// always "teams", the inset its starting 72, and the surface in front a
// focused child window or else "main". Each is the one place to change when
// view switching and the pane layout arrive.
std::string current_view(window_shell::WindowShell& app);
double current_pane_inset(window_shell::WindowShell& app);
std::string current_surface_label(window_shell::WindowShell& app);
pages::ViewCalls view_calls(window_shell::WindowShell& app);

// Page commands; the menu's attach-file and slack-dms items call the first
// two as well.
void tavlin_attach_file(window_shell::WindowShell& app);
void tavlin_open_slack_dms(window_shell::WindowShell& app);
std::string tavlin_pane_diagnose(window_shell::WindowShell& app);

// The main window's file-drop event.
void handle_main_window_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event);

}  // namespace tavlin
