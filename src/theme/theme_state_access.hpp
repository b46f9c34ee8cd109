#pragma once

#include <string>

#include "theme/colour_mode.hpp"
#include "window_shell/window_shell.hpp"

// Copies of the registered theme id and colour mode, each taken under its
// lock and released at once. Any thread.
namespace tavlin::theme {

// The current theme id; "default" while ThemeState is not registered.
std::string current_theme_id(const window_shell::WindowShell& app);

// The settled mode; light for a missing state or no mode.
ColourMode settled_mode(const window_shell::WindowShell& app);

}  // namespace tavlin::theme
