#pragma once

#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// What the drop handlers of the application's windows and web views do with
// the shell's drop events; enter, over and leave are ignored everywhere.
// Main thread (the shell's event callbacks).
namespace tavlin::pages {

// A drop on the main window (source "main-window") or on the Slack pane
// ("slack-webview"): the point in logical pixels of the main window,
// resolved by the view and the inset the caller read, claimed against a
// repeat, and bridged into "main" as it is or into "pane-slack" relative to
// the pane, never negative.
void route_window_drop(window_shell::WindowShell& app, std::string_view source,
                       const window_shell::FileDropEvent& event, std::string_view active_view, double inset);

// A drop on a child window other than a Muse popup: into its own page at
// the point divided by its scale, without resolution or claim; nothing when
// the window is gone.
void bridge_child_window_drop(window_shell::WindowShell& app, const std::string& label,
                              const window_shell::FileDropEvent& event);

// A drop on the Muse pane: consumed with a line that points to Attach File.
void consume_muse_pane_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event,
                            std::string_view active_view);

}  // namespace tavlin::pages
