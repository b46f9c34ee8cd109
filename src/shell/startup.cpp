#include "shell/startup.hpp"

#include <iostream>
#include <memory>
#include <string>

#include "browsing/main_window.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/diag_log.hpp"
#include "common/diag_rings.hpp"
#include "common/leftover_pending_files.hpp"
#include "common/log_text.hpp"
#include "shell/menu_rows.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "theme/persistence.hpp"
#include "theme/theme_state_access.hpp"

namespace tavlin {

namespace {

using window_shell::WindowShell;

window_shell::TraySpec tray_spec(WindowShell& app) {
    window_shell::TraySpec spec;
    spec.id = std::string(TRAY_ID);
    spec.icon = app.default_window_icon();
    spec.menu = menu_entries(tray_rows());
    // A left click is the icon's own (handle_tray_event), where the desktop
    // reports clicks at all; the menu opens on a right click.
    spec.menu_on_left_click = false;
    spec.on_event = [&app](const window_shell::TrayEvent& event) { handle_tray_event(app, event); };
    return spec;
}

// Built once: a tick only looks the web view up and hands these over.
const std::string POLL_TARGET{MAIN_LABEL};
const std::string POLL_SCRIPT{TITLE_POLL_SCRIPT};

void ask_main_for_title(WindowShell& app) {
    if (!app.webview_exists(POLL_TARGET)) return;
    // The page answers on its own through tavlin_set_badge; a failed
    // request is simply asked again next tick.
    (void)app.evaluate_script(POLL_TARGET, POLL_SCRIPT);
}

// Page scripts run all the same, but without the page API they cannot
// call the application: the log and standard error are told, once. The
// text names the folders searched, which may hold any byte.
void report_page_calls_unavailable(WindowShell& app, const std::string& problem) {
    const std::string line = log_escaped(problem);
    std::cerr << "tavlin: " << line << std::endl;
    diag_log(app, line);
}

// A desktop launch shows no standard error: the user reads it in the main
// window, which stays usable.
void show_page_calls_notice(WindowShell& app, const std::string& problem) {
    const std::string notice =
        "Themes, the unread badge and the buttons Tavlin adds to pages do not work, and dropped and attached files "
        "are not delivered: " +
        problem;
    if (Status shown = app.show_notice(std::string(MAIN_LABEL), notice); !shown)
        diag_log(app, "page calls notice not shown: " + shown.error().message);
}

}  // namespace

Status setup_app(WindowShell& app) {
    remove_leftover_pending_files(app, {theme::THEME_FILE, theme::MODE_FILE, pages::SLACK_SHORTCUTS_FILE,
                                        DIAG_LOG_FILE});
    // Each layer loads what it keeps; a file that cannot be read leaves a
    // line, held until the log's start banner.
    pages::load_shortcuts(app);
    theme::load_state(app);
    diag_log_start(app);
    const auto page_calls_problem = app.page_calls_unavailable();
    if (page_calls_problem) report_page_calls_unavailable(app, *page_calls_problem);
    if (Status built = build_main_window(app); !built) return built;
    if (page_calls_problem) show_page_calls_notice(app, *page_calls_problem);
    if (Status tray = app.create_tray(tray_spec(app)); !tray) return tray;
    return poll_title(app);
}

void handle_run_event(WindowShell& app, window_shell::RunEvent event) {
    if (event != window_shell::RunEvent::Reopen) return;
    diag_push(diag_rings(app).lifecycle, "reopen event");
    diag_log(app, "reopen event");
    show_main(app);
}

void handle_tray_event(WindowShell& app, const window_shell::TrayEvent& event) {
    const bool left_release = event.kind == window_shell::TrayEventKind::Click &&
                              event.button == window_shell::MouseButton::Left &&
                              event.state == window_shell::MouseButtonState::Released;
    if (left_release) show_main(app);
}

Status poll_title(WindowShell& app) {
    return app.post_delayed(TITLE_POLL_PERIOD, [&app] {
        ask_main_for_title(app);
        // The poll lasts as long as the main loop. A timer the shell will
        // not arm means the loop is ending or the shell is going away: the
        // chain ends here rather than run against it.
        if (Status next = poll_title(app); !next) diag_log(app, "title poll stopped: " + next.error().message);
    });
}

}  // namespace tavlin
