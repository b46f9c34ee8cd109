#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "theme/theme_state.hpp"
#include "window_shell/window_shell.hpp"

// The user's theme pick and the two commands of the Theme page script.
namespace tavlin::theme {

// Applies a theme pick: stores and saves the id, repaints the Teams page,
// the title bars and the Slack pane. The id is not validated, and the Theme
// menu is left to its owner, the shell. Main thread (the menu handler).
void set_theme(window_shell::WindowShell& app, std::string_view theme_id);

// Page command: the payload of the current theme. Main thread.
std::string tavlin_get_theme_css(window_shell::WindowShell& app, ThemeState& state);

// Page command: the page applied a payload of that many bytes. Main thread.
void tavlin_theme_applied(window_shell::WindowShell& app, std::int64_t css_bytes);

}  // namespace tavlin::theme
