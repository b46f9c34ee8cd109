#include "shell/page_integration_calls.hpp"

#include "common/labels.hpp"
#include "pages/attach_file.hpp"
#include "pages/drop_bridge.hpp"
#include "pages/drop_routing.hpp"
#include "pages/pane_diagnose.hpp"

namespace tavlin {

std::string current_view(window_shell::WindowShell&) { return "teams"; }

double current_pane_inset(window_shell::WindowShell&) { return pages::FALLBACK_PANE_INSET; }

std::string current_surface_label(window_shell::WindowShell& app) {
    // A focused web-view window other than "main" is in front; a window
    // whose focus cannot be read counts as not focused.
    for (const std::string& label : app.webview_window_labels())
        if (label != MAIN_LABEL && app.window_is_focused(label).value_or(false)) return label;
    return std::string(MAIN_LABEL);
}

pages::ViewCalls view_calls(window_shell::WindowShell& app) {
    return {[](std::string_view) {}, [&app] { return current_view(app); }};
}

void tavlin_attach_file(window_shell::WindowShell& app) {
    pages::attach_file_picker(app, [&app] { return current_surface_label(app); });
}

void tavlin_open_slack_dms(window_shell::WindowShell& app) { pages::open_slack_dms(app, view_calls(app)); }

std::string tavlin_pane_diagnose(window_shell::WindowShell& app) {
    return pages::tavlin_pane_diagnose(app, current_pane_inset(app));
}

void handle_main_window_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event) {
    pages::route_window_drop(app, pages::SOURCE_MAIN_WINDOW, event, current_view(app), current_pane_inset(app));
}

}  // namespace tavlin
