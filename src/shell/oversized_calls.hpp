#pragma once

#include "window_shell/window_shell.hpp"

namespace tavlin {

// Main thread. Logs a page call the window shell refused for the weight
// of its arguments; the shell tells of the first such call of each command
// from each web view, so a page that repeats it costs one line.
void log_oversized_call(window_shell::WindowShell& app, const window_shell::OversizedCall& call);

}  // namespace tavlin
