#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window_shell/menu.hpp"
#include "window_shell/result.hpp"
#include "window_shell/window_shell.hpp"

// The application's menu bar: Tavlin, Edit, Theme, Navigation, Window.
namespace tavlin {

// Outside the menu every theme item is this action, with the theme id as
// its target.
inline constexpr std::string_view THEME_ACTION = "theme";

// Builds the menu bar with the current theme ticked (the theme layer reads
// the stored one on first use); the 78 theme items are one radio group.
// Called once by the shell while it builds the application, before the
// setup hook. Main thread.
Result<window_shell::MenuBar> build_menu(window_shell::WindowShell& app);

// Moves the Theme menu's check mark to the item of a theme the user picked:
// that item is ticked and every other one unticked. Does nothing before the
// menu is installed. Main thread (the menu handler, once the theme is set).
void tick_theme_item(window_shell::WindowShell& app, std::string_view theme_id);

}  // namespace tavlin
