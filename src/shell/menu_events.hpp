#pragma once

#include <string>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// Main thread. Every menu event, from the menu bar or the tray menu, by its
// item's menu id: "tray-open" shows the main window, "tray-quit" ends the
// application with status 0. Other ids do nothing.
void handle_menu(window_shell::WindowShell& app, const std::string& menu_id);

}  // namespace tavlin
