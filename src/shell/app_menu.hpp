#pragma once

#include <array>
#include <string_view>

#include "window_shell/menu.hpp"
#include "window_shell/result.hpp"
#include "window_shell/window_shell.hpp"

// The application's menu bar: Tavlin, Edit, Theme, Navigation, Window.
namespace tavlin {

// One of the five themes at the head of the Theme menu.
struct BaseTheme {
    std::string_view menu_id;
    std::string_view label;  // as the menu shell reads it: "&&" shows as "&"
    std::string_view theme_id;
};

inline constexpr std::array<BaseTheme, 5> BASE_THEMES = {{
    {"theme-default", "Default", "default"},
    {"theme-fsu", "FSU Garnet && Gold", "fsu"},
    {"theme-halvik", "Halvik Services", "halvik"},
    {"theme-tokyo", "Tokyo (Day / Night)", "tokyo"},
    {"theme-darcula", "Darcula", "darcula"},
}};

// Builds the menu bar with the stored theme ticked, and registers the
// states the menu's items stand for: ThemeState with the stored theme id,
// ThemeChecks with the 78 theme items (base themes, teams in table order,
// holidays) and SlackShortcutsState with the stored pinned channels. Called
// once by the shell while it builds the application, before the setup
// hook. Main thread.
Result<window_shell::MenuBar> build_menu(window_shell::WindowShell& app);

}  // namespace tavlin
