#include "shell/menu_events.hpp"

#include "pages/slack_shortcut_commands.hpp"
#include "shell/main_window.hpp"

namespace tavlin {

void handle_menu(window_shell::WindowShell& app, const std::string& menu_id) {
    if (menu_id == "tray-open") {
        show_main(app);
    } else if (menu_id == "tray-quit") {
        app.exit(0);
    } else if (menu_id == "slack-pin-current") {
        pages::pin_current_slack_channel(app);
    }
}

}  // namespace tavlin
