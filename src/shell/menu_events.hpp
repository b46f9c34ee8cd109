#pragma once

#include <string>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// Main thread. Every menu event, from the menu bar or the tray menu, by its
// item's menu id (exact, case-sensitive): theme picks, the tray's open and
// quit, the browser addresses and the diagnostic scripts. Ids that match no
// rule, such as those of the standard items, do nothing and log nothing.
void handle_menu(window_shell::WindowShell& app, const std::string& menu_id);

}  // namespace tavlin
