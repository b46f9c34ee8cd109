/*
 * Forwards each drop to the drop routing with the active view read at drop time; main-window and
 * Slack drops also carry their source tag and the pane inset.
 */
#include "browsing/file_drops.hpp"

#include "browsing/pane_layout.hpp"
#include "browsing/view_switching.hpp"
#include "pages/drop_bridge.hpp"
#include "pages/drop_routing.hpp"

namespace tavlin {

void handle_main_window_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event) {
    pages::route_window_drop(app, pages::SOURCE_MAIN_WINDOW, event, active_view(app), pane_inset(app));
}

void handle_slack_pane_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event) {
    pages::route_window_drop(app, pages::SOURCE_SLACK_WEBVIEW, event, active_view(app), pane_inset(app));
}

// Muse pane drops go to their own consumer, which gets no source tag or pane inset.
void handle_muse_pane_drop(window_shell::WindowShell& app, const window_shell::FileDropEvent& event) {
    pages::consume_muse_pane_drop(app, event, active_view(app));
}

}  // namespace tavlin
