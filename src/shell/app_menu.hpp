#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window_shell/menu.hpp"
#include "window_shell/result.hpp"
#include "window_shell/window_shell.hpp"

// The application's menu bar: Tavlin, Edit, Theme, Navigation, Window.
namespace tavlin {

// Builds the menu bar with the stored theme ticked, and registers the
// states the menu's items stand for: ThemeState with the stored theme id,
// ThemeChecks with the 78 theme items (base themes, teams in table order,
// holidays) and SlackShortcutsState with the stored pinned channels. Called
// once by the shell while it builds the application, before the setup
// hook. Main thread.
Result<window_shell::MenuBar> build_menu(window_shell::WindowShell& app);

// The Theme menu's 78 check items by menu id, which is also what the window
// shell ticks an item by. Filled once by the menu builder; read without a
// lock.
struct ThemeChecks {
    std::vector<std::string> items;
};

// Moves the Theme menu's check mark to the item of a theme the user picked:
// that item is ticked and every other one unticked. Does nothing before the
// menu is built. Main thread (the menu handler, once the theme is set).
void tick_theme_item(window_shell::WindowShell& app, std::string_view theme_id);

}  // namespace tavlin
