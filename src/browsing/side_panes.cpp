/*
 * Builds the Slack or Muse side pane as a child web view of the main window. pane_kind maps a
 * profile to the pane's label and start address. pane_spec starts from the shared web-view
 * settings and adds navigation, new-window and file-drop callbacks that pass the captured label
 * and profile to the profile's rules. ensure_pane returns an existing pane unchanged; otherwise it
 * places a new one at the current pane bounds, logs the bridge and hides it.
 */
#include "browsing/side_panes.hpp"

#include "browsing/child_windows.hpp"
#include "browsing/file_drops.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/pane_layout.hpp"
#include "browsing/view_switching.hpp"
#include "browsing/web_view_profiles.hpp"
#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "manifest/services.hpp"

namespace tavlin {
namespace {

using window_shell::WindowShell;

struct PaneKind {
    std::string_view label;
    std::string_view address;
};

std::optional<PaneKind> pane_kind(Profile profile) {
    if (profile == Profile::Slack) return PaneKind{PANE_SLACK_LABEL, services::SLACK_CLIENT_URL};
    if (profile == Profile::Muse) return PaneKind{PANE_MUSE_LABEL, services::MUSE_URL};
    return std::nullopt;
}

window_shell::WebViewSpec pane_spec(WindowShell& app, const std::string& label, std::string_view address,
                                    Profile profile) {
    auto spec = web_view_spec(label, std::string(address), profile);
    // The label and profile are copied into each callback, and the shell is taken by reference, so
    // the shell must outlive the web view. The navigation kind is ignored: every kind goes through
    // the same rule.
    spec.on_navigation = [&app, label, profile](const std::string& url, window_shell::NavigationKind) {
        return profile_navigation_allowed(app, label, profile, url);
    };
    spec.on_new_window = [&app, label, profile](const std::string& url, window_shell::WindowFeatures features) {
        return profile_new_window(app, label, profile, url, std::move(features));
    };
    // Every profile other than Muse gets the Slack drop handler. Only Slack and Muse reach this
    // point through pane_kind.
    if (profile == Profile::Muse) {
        spec.on_file_drop = [&app](const window_shell::FileDropEvent& event) { handle_muse_pane_drop(app, event); };
    } else {
        spec.on_file_drop = [&app](const window_shell::FileDropEvent& event) { handle_slack_pane_drop(app, event); };
    }
    return spec;
}

}  // namespace

std::optional<std::string> ensure_pane(WindowShell& app, Profile profile) {
    const auto kind = pane_kind(profile);
    if (!kind) return std::nullopt;
    const std::string label(kind->label);
    if (app.webview_exists(label)) return label;
    const std::string main(MAIN_LABEL);
    if (!app.window_exists(main)) return std::nullopt;

    // The bounds use the main window's current size, so a pane shown later is already in place.
    const PaneRect bounds = pane_bounds_for(app, std::nullopt);
    const Status added = app.add_child_webview(main, pane_spec(app, label, kind->address, profile),
                                               {bounds.x, bounds.y}, {bounds.width, bounds.height});
    if (!added) {
        diag_log(app, "pane create FAILED: " + label + ": " + added.error().message);
        return std::nullopt;
    }
    diag_log(app, "pane created: " + label);
    log_bridge_registration(app, label, profile);
    (void)app.hide_webview(label);
    return label;
}

}  // namespace tavlin
