#include "shell/menu_events.hpp"

#include "shell/app_menu.hpp"
#include "shell/menu_rows.hpp"
#include "theme/catalogue.hpp"
#include "theme/theme_selection.hpp"

namespace tavlin {

void handle_menu(window_shell::WindowShell& app, const window_shell::MenuEvent& event) {
    if (event.action == THEME_ACTION) {
        if (!event.target || !theme::is_theme_id(*event.target)) return;
        // A theme pick flows one way: the theme layer sets the theme, then
        // the menu's owner ticks its item.
        theme::set_theme(app, *event.target);
        tick_theme_item(app, *event.target);
        return;
    }
    if (event.target) return;
    if (const MenuRow* row = find_menu_row(event.action)) row->run(app);
}

}  // namespace tavlin
