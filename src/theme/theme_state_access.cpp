#include "theme/theme_state_access.hpp"

#include <mutex>

#include "common/app_state.hpp"
#include "theme/catalogue.hpp"

namespace tavlin::theme {

std::string current_theme_id(const window_shell::WindowShell& app) {
    ThemeState* state = app.states().find<ThemeState>();
    if (state == nullptr) return std::string(DEFAULT_THEME);
    std::lock_guard lock(state->mutex);
    return state->name;
}

ColourMode settled_mode(const window_shell::WindowShell& app) {
    ChromeState* state = app.states().find<ChromeState>();
    if (state == nullptr) return ColourMode::Light;
    std::lock_guard lock(state->mutex);
    return state->mode == "dark" ? ColourMode::Dark : ColourMode::Light;
}

}  // namespace tavlin::theme
