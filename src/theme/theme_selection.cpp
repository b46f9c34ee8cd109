/*
 * Applies the user's theme pick and serves the Teams page's two theme commands. set_theme stores
 * the id under the state mutex, saves it, builds the payload and pushes it to the Teams view when
 * that view exists, then repaints the title bars and the Slack pane. tavlin_get_theme_css rebuilds
 * the payload from the stored id on request, and tavlin_theme_applied records the page's
 * acknowledgement. Each step is noted in a ThemeRuntime stash.
 */
#include "theme/theme_selection.hpp"

#include <mutex>

#include "common/diag_log.hpp"
#include "common/js_string.hpp"
#include "common/labels.hpp"
#include "theme/chrome.hpp"
#include "theme/persistence.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_payload.hpp"
#include "theme/theme_state.hpp"
#include "theme/theme_state_access.hpp"

namespace tavlin::theme {

namespace {

constexpr std::string_view TEAMS_VIEW = MAIN_LABEL;

void store_theme_id(window_shell::WindowShell& app, std::string_view theme_id) {
    ThemeState& state = theme_state(app);
    std::lock_guard lock(state.mutex);
    state.name = std::string(theme_id);
}

}  // namespace

void set_theme(window_shell::WindowShell& app, std::string_view theme_id) {
    diag_log(app, "set_theme: " + std::string(theme_id));
    // Stored before the push, so a page that pulls through tavlin_get_theme_css instead already
    // reads the new id.
    store_theme_id(app, theme_id);
    persist_theme_name(app, theme_id);

    const ThemePayload payload = theme_css_json(theme_id);
    theme_runtime(app).pick.set(std::string(theme_id) + " (" + std::to_string(payload.size()) + "B payload)");
    const std::string teams(TEAMS_VIEW);
    // The hook check makes the script do nothing when the page has not defined it. js_string hands
    // the JSON payload over as a single string argument.
    if (app.webview_exists(teams)) {
        // Best effort: the page pulls the payload itself on its next load.
        (void)app.evaluate_script(
            teams, "window.__tavlinApplyTheme && window.__tavlinApplyTheme(" + js_string(payload) + ")");
    }
    apply_chrome(app);
    apply_slack_theme(app);
}

std::string tavlin_get_theme_css(window_shell::WindowShell& app, ThemeState& state) {
    std::string theme_id;
    {
        std::lock_guard lock(state.mutex);
        // Only the copy is taken under the lock; the payload is built after the lock is released.
        theme_id = state.name;
    }
    ThemePayload payload = theme_css_json(theme_id);
    theme_runtime(app).current_payload.set(theme_id + " (" + std::to_string(payload.size()) + "B)");
    return payload;
}

void tavlin_theme_applied(window_shell::WindowShell& app, std::int64_t css_bytes) {
    theme_runtime(app).page_ack.set(std::to_string(css_bytes) + "B");
}

}  // namespace tavlin::theme
