#include "shell/menu_events.hpp"

#include "shell/main_window.hpp"

namespace tavlin {

void handle_menu(window_shell::WindowShell& app, const std::string& menu_id) {
    if (menu_id == "tray-open") {
        show_main(app);
    } else if (menu_id == "tray-quit") {
        app.exit(0);
    }
}

}  // namespace tavlin
