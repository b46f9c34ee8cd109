#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "window_shell/menu.hpp"
#include "window_shell/window_shell.hpp"

// The plain items of the Navigation and tray menus, each with what choosing
// it runs. An item's menu id is also its action's name, by which desktop
// tools and scripts reach it and by which its menu events come back.
namespace tavlin {

struct MenuRow {
    std::string_view id;  // empty for a separator
    std::string_view label;
    std::string_view accelerator;  // empty for none
    void (*run)(window_shell::WindowShell& app) = nullptr;
};

// In menu order.
std::span<const MenuRow> navigation_rows();
std::span<const MenuRow> tray_rows();

// The row of either menu whose item reports this action; none for any
// other name. Exact and case-sensitive.
const MenuRow* find_menu_row(std::string_view action);

// The menu entries of the rows, in order. Pure.
std::vector<window_shell::MenuEntry> menu_entries(std::span<const MenuRow> rows);

}  // namespace tavlin
