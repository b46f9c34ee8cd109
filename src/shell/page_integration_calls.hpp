#pragma once

#include <optional>
#include <string>

#include "pages/pages_state.hpp"
#include "pages/slack_dms.hpp"
#include "pages/slack_shortcut_commands.hpp"
#include "window_shell/window_shell.hpp"

// Where the page integrations meet view switching and the pane layout: the
// page commands and menu actions that need the current view, the pane inset
// or the surface in front. Main thread.
namespace tavlin {

// The view switching the Slack DMs request needs.
pages::ViewCalls view_calls(window_shell::WindowShell& app);

// The view switching and pane the Slack shortcut commands need.
pages::SlackPaneCalls slack_pane_calls(window_shell::WindowShell& app);

// The page command that opens the Slack pane or a pinned channel in it, and
// the menu action that pins the channel the Slack pane or window shows.
bool tavlin_open_slack_shortcut(window_shell::WindowShell& app, SlackShortcutsState& state,
                                const std::optional<std::string>& url);
void pin_current_slack_channel(window_shell::WindowShell& app);

// Page commands; the menu's attach-file and slack-dms items call the first
// two as well.
void tavlin_attach_file(window_shell::WindowShell& app);
void tavlin_open_slack_dms(window_shell::WindowShell& app);
std::string tavlin_pane_diagnose(window_shell::WindowShell& app);

}  // namespace tavlin
