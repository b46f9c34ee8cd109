#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "theme/colour_mode.hpp"
#include "window_shell/window_shell.hpp"

// The Slack pane's colour sheet, pulled by the pane's page and pushed by
// the application. Slack's own darkness, once a Slack page has reported
// it, decides the variant over the Teams page's mode.
namespace tavlin::theme {

// The Slack sheet of the current theme in that mode; empty for "default"
// and ids outside the catalogue. Any thread.
std::string slack_theme_css(const window_shell::WindowShell& app, ColourMode mode);

// Pushes the current sheet (an empty one too, so that the page drops the
// previous theme) into "pane-slack" through window.__tavlinApplySlackTheme;
// does nothing without that web view. Main thread.
void apply_slack_theme(window_shell::WindowShell& app);

// Page command: remembers the page's darkness and answers the sheet for
// it. Main thread (the command dispatcher).
std::string tavlin_get_slack_theme_css(window_shell::WindowShell& app, bool dark);

}  // namespace tavlin::theme
