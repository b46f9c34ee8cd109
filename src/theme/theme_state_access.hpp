#pragma once

#include <string>

#include "theme/colour_mode.hpp"
#include "theme/theme_state.hpp"
#include "window_shell/window_shell.hpp"

// The theme layer's stored choices in the state registry, and copies of
// them, each taken under its lock and released at once. Any thread.
namespace tavlin::theme {

// The current theme pick, made from theme.txt (load_theme_name) the first
// time it is asked for: by the menu builder, or by a pick made before it.
ThemeState& theme_state(const window_shell::WindowShell& app);

// Set-up, main thread, once: the theme pick as above, and ChromeState with
// the mode stored in mode.txt (load_persisted_mode).
void load_state(window_shell::WindowShell& app);

// The current theme id; "default" while the theme state is not made yet.
// A reader that only paints does not make it.
std::string current_theme_id(const window_shell::WindowShell& app);

// The settled mode; light for a missing state or no mode.
ColourMode settled_mode(const window_shell::WindowShell& app);

}  // namespace tavlin::theme
