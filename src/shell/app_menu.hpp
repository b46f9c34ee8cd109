#pragma once

#include "window_shell/menu.hpp"
#include "window_shell/result.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin {

// The menu hook: registers the shared states that must exist before the
// setup hook and any window (the pinned Slack channels), and answers the
// application's menu bar. Main thread, once, while the application is
// built.
Result<window_shell::MenuBar> build_menu(window_shell::WindowShell& app);

}  // namespace tavlin
