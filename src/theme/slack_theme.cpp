/*
 * Connects the Slack sheet to the running application. The page pulls its sheet through
 * tavlin_get_slack_theme_css, which also stores the darkness the page reports. apply_slack_theme
 * pushes the sheet by script and prefers that stored darkness over the settled Teams mode.
 */
#include "theme/slack_theme.hpp"

#include "common/js_string.hpp"
#include "common/labels.hpp"
#include "theme/slack_sheet.hpp"
#include "theme/theme_state.hpp"
#include "theme/theme_state_access.hpp"

namespace tavlin::theme {

namespace {

constexpr std::string_view SLACK_PANE = PANE_SLACK_LABEL;

ColourMode mode_of(bool dark) {
    return dark ? ColourMode::Dark : ColourMode::Light;
}

}  // namespace

std::string slack_theme_css(const window_shell::WindowShell& app, ColourMode mode) {
    return slack_sheet(current_theme_id(app), mode);
}

void apply_slack_theme(window_shell::WindowShell& app) {
    const std::string pane(SLACK_PANE);
    if (!app.webview_exists(pane)) return;
    // Before any Slack page has reported its darkness, slack_dark holds none and the settled mode
    // decides the variant.
    const std::optional<bool> reported = theme_runtime(app).slack_dark.load();
    const ColourMode mode = reported ? mode_of(*reported) : settled_mode(app);
    const std::string css = slack_theme_css(app, mode);
    // js_string writes the CSS as a script string literal. The && guard skips the call when the
    // page has not defined the function.
    const std::string script =
        "window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(" + js_string(css) + ")";
    // Best effort: the page pulls its sheet again on its next load.
    (void)app.evaluate_script(pane, script);
}

std::string tavlin_get_slack_theme_css(window_shell::WindowShell& app, bool dark) {
    // The darkness is stored first, so a later apply_slack_theme uses the same variant that this
    // answer used.
    theme_runtime(app).slack_dark.store(dark);
    return slack_theme_css(app, mode_of(dark));
}

}  // namespace tavlin::theme
