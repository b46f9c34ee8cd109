#pragma once

#include "window_shell/menu.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin {

// Main thread. Every menu event, from the menu bar or the tray menu, or an
// outside caller of their actions: the action "theme" with a theme id as
// its target picks that theme; a Navigation or tray item's action, without
// a target, runs its row. Anything else (an unknown theme id, a name no row
// has, the standard items) does nothing and logs nothing.
void handle_menu(window_shell::WindowShell& app, const window_shell::MenuEvent& event);

}  // namespace tavlin
