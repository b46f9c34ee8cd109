#pragma once

#include "window_shell/window_shell.hpp"

namespace tavlin::theme {

// Paints the title bars of "main" and "copilot" (each only when it exists)
// in the colour of the current theme and settled mode, with the window
// appearance on which the title text reads best, and logs
// "chrome paint: " with the stash text. Failures only mark the window's
// entry "ERR". Main thread.
void apply_chrome(window_shell::WindowShell& app);

}  // namespace tavlin::theme
