#include "shell/app_menu.hpp"

#include <memory>

#include "common/app_state.hpp"
#include "pages/slack_shortcut_store.hpp"

namespace tavlin {

Result<window_shell::MenuBar> build_menu(window_shell::WindowShell& app) {
    auto shortcuts = std::make_shared<SlackShortcutsState>();
    shortcuts->shortcuts = pages::load_slack_shortcuts(app);
    app.states().register_state(shortcuts);
    return window_shell::MenuBar{};
}

}  // namespace tavlin
