#include "shell/menu_events.hpp"

#include <optional>
#include <string_view>

#include "browsing/child_windows.hpp"
#include "browsing/main_window.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/view_switching.hpp"
#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "manifest/services.hpp"
#include "pages/slack_shortcut_commands.hpp"
#include "shell/app_menu.hpp"
#include "shell/page_integration_calls.hpp"
#include "shell/reset_cache.hpp"
#include "theme/catalogue.hpp"
#include "theme/theme_selection.hpp"

namespace tavlin {
namespace {

constexpr std::string_view TEAM_PREFIX = "theme-team-";

constexpr std::string_view THEME_PREFIX = "theme-";

// The theme of a base or holiday item of the Theme menu, or none.
std::optional<std::string_view> named_theme_of(std::string_view menu_id) {
    if (!menu_id.starts_with(THEME_PREFIX)) return std::nullopt;
    const std::string_view key = menu_id.substr(THEME_PREFIX.size());
    if (const theme::NamedTheme* named = theme::named_theme(key)) return named->id;
    if (const theme::HolidayFamily* holiday = theme::holiday_family(key)) return holiday->key;
    return std::nullopt;
}

// A theme pick flows one way: the theme layer sets the theme, then the
// menu's owner ticks its item.
void pick_theme(window_shell::WindowShell& app, std::string_view theme_id) {
    theme::set_theme(app, theme_id);
    tick_theme_item(app, theme_id);
}

// A diagnostic or page action in a web view that may not exist yet: a
// missing one is left alone (never created) and nothing is logged.
void evaluate_if_present(window_shell::WindowShell& app, std::string_view label, const std::string& script) {
    const std::string view(label);
    if (!app.webview_exists(view)) return;
    (void)app.evaluate_script(view, script);
}

// Back, forward, resync and reset act on the web view the user is looking
// at; nothing happens when it does not exist.
void surface_action(window_shell::WindowShell& app, const std::string& menu_id) {
    const std::string label = surface_label(app);
    if (!app.webview_exists(label)) return;
    if (menu_id == "back") {
        diag_log(app, "nav back [" + label + "]");
        (void)app.evaluate_script(label, "history.back()");
    } else if (menu_id == "forward") {
        diag_log(app, "nav forward [" + label + "]");
        (void)app.evaluate_script(label, "history.forward()");
    } else if (menu_id == "resync") {
        diag_log(app, "resync: reload [" + label + "]");
        (void)app.reload(label);
    } else if (menu_id == "reset-cache") {
        confirmed_reset_cache(app, label);
    }
}

}  // namespace

void handle_menu(window_shell::WindowShell& app, const std::string& menu_id) {
    if (menu_id.starts_with(TEAM_PREFIX)) {
        const std::string_view key = std::string_view(menu_id).substr(TEAM_PREFIX.size());
        if (const theme::CollegeTeam* team = theme::find_college_team(key))
            pick_theme(app, "team-" + std::string(team->key));
        return;
    }
    if (const auto theme_id = named_theme_of(menu_id)) {
        pick_theme(app, *theme_id);
        return;
    }
    if (menu_id == "tray-open") {
        show_main(app);
    } else if (menu_id == "tray-quit") {
        app.exit(0);
    } else if (menu_id == "copilot-in-tavlin") {
        open_copilot_window(app);
    } else if (menu_id == "teams-in-tavlin") {
        show_view(app, "teams");
    } else if (menu_id == "muse-in-tavlin") {
        show_view(app, "muse");
    } else if (menu_id == "slack-in-tavlin") {
        show_view(app, "slack");
    } else if (menu_id == "slack-full-window") {
        open_slack_full_window(app);
    } else if (menu_id == "copilot-in-browser") {
        open_external(app, std::string(services::COPILOT_URL));
    } else if (menu_id == "muse-in-browser") {
        open_external(app, std::string(services::MUSE_URL));
    } else if (menu_id == "slack-toggle-sidebar") {
        evaluate_if_present(app, PANE_SLACK_LABEL,
                            "window.__tavlinToggleSlackSidebar && window.__tavlinToggleSlackSidebar()");
    } else if (menu_id == "rail-diagnose") {
        // The probe runs whatever became of the diagnosis.
        evaluate_if_present(app, MAIN_LABEL, "window.__tavlinRailDiagnose && window.__tavlinRailDiagnose()");
        evaluate_if_present(app, MAIN_LABEL, "window.__tavlinRailProbe && window.__tavlinRailProbe('menu')");
    } else if (menu_id == "slack-diagnose") {
        evaluate_if_present(app, PANE_SLACK_LABEL, "window.__tavlinSlackDump && window.__tavlinSlackDump()");
    } else if (menu_id == "teams-reactions-diagnose") {
        evaluate_if_present(app, MAIN_LABEL, "window.__tavlinTeamsDump && window.__tavlinTeamsDump()");
    } else if (menu_id == "slack-pin-current") {
        pin_current_slack_channel(app);
    } else if (menu_id == "attach-file") {
        tavlin_attach_file(app);
    } else if (menu_id == "slack-dms") {
        tavlin_open_slack_dms(app);
    } else {
        surface_action(app, menu_id);
    }
}

}  // namespace tavlin
