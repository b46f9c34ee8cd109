#include "browsing/main_window.hpp"

#include <type_traits>
#include <variant>

#include "browsing/child_windows.hpp"
#include "browsing/file_drops.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/pane_layout.hpp"
#include "browsing/safelinks.hpp"
#include "browsing/view_switching.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/diag_log.hpp"
#include "common/diag_rings.hpp"
#include "manifest/services.hpp"
#include "theme/chrome.hpp"

namespace tavlin {

namespace {

using window_shell::WindowShell;

const std::string MAIN{MAIN_LABEL};

void log_lifecycle(WindowShell& app, std::string_view line) {
    diag_push(diag_rings(app).lifecycle, line);
    diag_log(app, line);
}

// Showing and focusing are requests the user can repeat, so their failures
// are ignored without a log line.
void show_and_focus(WindowShell& app) {
    (void)app.show_window(MAIN);
    (void)app.focus_window(MAIN);
}

}  // namespace

Status build_main_window(WindowShell& app) {
    window_shell::WindowSpec spec;
    spec.title = std::string(MAIN_WINDOW_TITLE);
    spec.inner_size = MAIN_WINDOW_SIZE;
    spec.min_inner_size = MAIN_WINDOW_MIN_SIZE;
    spec.webview = web_view_spec(MAIN, std::string(services::TEAMS_URL), Profile::Teams);
    // The main web view is a Teams web view like any other under the
    // navigation policy and the new-window rule.
    spec.webview.on_navigation = [&app](const std::string& url, window_shell::NavigationKind) {
        return profile_navigation_allowed(app, MAIN, Profile::Teams, url);
    };
    spec.webview.on_new_window = [&app](const std::string& url, window_shell::WindowFeatures features) {
        return profile_new_window(app, MAIN, Profile::Teams, url, std::move(features));
    };
    // Only the user's close request hides the main window; a page's
    // window.close() must not.
    spec.webview.page_may_close_window = false;
    if (Status built = app.build_window(std::move(spec)); !built) return built;

    log_bridge_registration(app, MAIN_LABEL, Profile::Teams);
    theme::apply_chrome(app);
    log_lifecycle(app, "window built");
    return app.set_window_event_handler(
        MAIN, [&app](const window_shell::WindowEvent& event) { handle_main_window_event(app, event); });
}

void show_main(WindowShell& app) {
    diag_log(app, "show_main: called");
    if (!app.window_exists(MAIN)) {
        diag_log(app, "show_main: window missing -> rebuild");
        diag_push(diag_rings(app).lifecycle, "show_main: MISSING -> rebuilding");
    } else {
        (void)app.unminimize_window(MAIN);
        show_and_focus(app);
        // A failed visibility query counts as not visible.
        if (app.window_is_visible(MAIN).value_or(false)) {
            diag_log(app, "show_main: window visible");
            diag_push(diag_rings(app).lifecycle, "show_main: shown");
            reassert_view(app);
            return;
        }
        diag_log(app, "show_main: NOT visible after show -> destroy + rebuild");
        diag_push(diag_rings(app).lifecycle, "show_main: invisible -> rebuilding");
        // Destruction is immediate, so the label is free for the rebuild.
        (void)app.destroy_window(MAIN);
    }
    if (Status rebuilt = build_main_window(app); !rebuilt) {
        diag_log(app, "show_main: rebuild FAILED: " + rebuilt.error().message);
        return;
    }
    show_and_focus(app);
    // A rebuilt window has no panes; the current view builds its pane again.
    reassert_view(app);
}

void handle_main_window_event(WindowShell& app, const window_shell::WindowEvent& event) {
    namespace we = window_shell::window_event;
    std::visit(
        [&app](const auto& detail) {
            using Event = std::decay_t<decltype(detail)>;
            if constexpr (std::is_same_v<Event, we::CloseRequested>) {
                // The user's close button hides the window; only show_main
                // ever destroys it.
                if (detail.prevent) detail.prevent();
                log_lifecycle(app, "close requested -> hidden");
                (void)app.hide_window(MAIN);
            } else if constexpr (std::is_same_v<Event, we::FileDrop>) {
                handle_main_window_drop(app, detail.drop);
            } else if constexpr (std::is_same_v<Event, we::Focused>) {
                diag_log(app, detail.focused ? "main window focus: gained" : "main window focus: lost");
                if (detail.focused) reassert_view(app);
            } else if constexpr (std::is_same_v<Event, we::Resized>) {
                // Laid out at once with the size the event carries, and once
                // more from the settled size after the burst.
                const double scale = app.scale_factor(MAIN).value_or(1.0);
                layout_panes_sized(app, window_shell::LogicalSize{detail.size.width / scale,
                                                                 detail.size.height / scale});
                schedule_pane_layout(app);
            } else if constexpr (std::is_same_v<Event, we::ScaleFactorChanged>) {
                schedule_pane_layout(app);
            }
        },
        event);
}

}  // namespace tavlin
