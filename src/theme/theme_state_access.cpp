/*
 * Reads and creates the theme layer's entries in the window shell's state registry. theme_state
 * makes the ThemeState from the stored theme name when the registry lacks one, load_state also
 * registers a ChromeState with the stored mode, and the readers fall back to defaults rather than
 * creating anything.
 */
#include "theme/theme_state_access.hpp"

#include <memory>
#include <mutex>

#include "theme/catalogue.hpp"
#include "theme/persistence.hpp"

namespace tavlin::theme {

ThemeState& theme_state(const window_shell::WindowShell& app) {
    return app.states().obtain<ThemeState>([&app] {
        auto loaded = std::make_shared<ThemeState>();
        loaded->name = load_theme_name(app);
        return loaded;
    });
}

void load_state(window_shell::WindowShell& app) {
    (void)theme_state(app);
    auto chrome = std::make_shared<ChromeState>();
    chrome->mode = load_persisted_mode(app);
    app.states().register_state(std::move(chrome));
}

std::string current_theme_id(const window_shell::WindowShell& app) {
    ThemeState* state = app.states().find<ThemeState>();
    // find does not create, so a reader that runs before any ThemeState exists gets DEFAULT_THEME.
    if (state == nullptr) return std::string(DEFAULT_THEME);
    std::lock_guard lock(state->mutex);
    return state->name;
}

ColourMode settled_mode(const window_shell::WindowShell& app) {
    ChromeState* state = app.states().find<ChromeState>();
    if (state == nullptr) return ColourMode::Light;
    std::lock_guard lock(state->mutex);
    // A ChromeState whose stored mode is empty also reads as Light.
    return state->mode.value_or(ColourMode::Light);
}

ThemeRuntime& theme_runtime(const window_shell::WindowShell& app) { return app.states().obtain<ThemeRuntime>(); }

}  // namespace tavlin::theme
