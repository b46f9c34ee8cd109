#include "theme/theme_state_access.hpp"

#include <mutex>

#include "theme/catalogue.hpp"
#include "theme/theme_state.hpp"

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
    return state->mode.value_or(ColourMode::Light);
}

ThemeRuntime& theme_runtime(const window_shell::WindowShell& app) { return app.states().obtain<ThemeRuntime>(); }

}  // namespace tavlin::theme
