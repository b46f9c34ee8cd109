#pragma once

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

}  // namespace tavlin
