/*
 * Turns the shell's drop events into bridge_drop calls, acting only on the Drop kind. The physical
 * point is divided by the scale of the window that holds the target, which gives logical pixels.
 * route_window_drop first resolves a target and then claims the paths against a repeat, so a drop
 * with no target is never claimed. A child window's drop skips both steps, and a Muse pane drop is
 * only logged.
 */
#include "pages/drop_routing.hpp"

#include <cmath>

#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "common/log_text.hpp"
#include "pages/drop_bridge.hpp"
#include "pages/drop_delivery.hpp"

namespace tavlin::pages {
namespace {

using window_shell::FileDropEvent;
using window_shell::FileDropKind;
using window_shell::WindowShell;

// An unknown scale counts as 1, so the point passes through unchanged.
double scale_of(WindowShell& app, const std::string& window) { return app.scale_factor(window).value_or(1.0); }

// A difference that is not a number counts as 0, like one below 0.
double not_below_zero(double value) { return std::isnan(value) || value < 0 ? 0.0 : value; }

}  // namespace

void route_window_drop(WindowShell& app, std::string_view source, const FileDropEvent& event,
                       std::string_view active_view, double inset) {
    if (event.kind != FileDropKind::Drop) return;
    const std::string main(MAIN_LABEL);
    const std::string pane(PANE_SLACK_LABEL);
    // The pane's handler goes by the scale of the window that holds it.
    const std::string window = source == SOURCE_SLACK_WEBVIEW ? app.window_of_webview(pane).value_or(pane) : main;
    const double scale = scale_of(app, window);
    // An event with no position is taken as the origin.
    const auto point = event.position.value_or(window_shell::PhysicalPointF{});
    // For example, a physical point of (300, 200) at scale 2 gives (150, 100).
    const double x = point.x / scale;
    const double y = point.y / scale;

    const auto target = resolve_drop_target(app, source, x, y, active_view, inset);
    if (!target) {
        diag_log(app, "drop: consumed (no bridge target for this view)");
        return;
    }
    if (!drop_claim(app, event.paths)) {
        diag_log(app, "drop: duplicate event for the same files \u2014 ignored");
        return;
    }
    if (*target == pane) {
        const auto position = app.webview_position(pane);
        // The pane's position is scaled like the point. When it cannot be read it counts as 0,
        // which leaves the point relative to the main window. For example, x = 150 with the pane
        // at physical 144 and scale 2 gives 150 − 72 = 78.
        const double px = position.ok() ? position.value().x / scale : 0.0;
        const double py = position.ok() ? position.value().y / scale : 0.0;
        bridge_drop(app, pane, event.paths, std::string(source), not_below_zero(x - px), not_below_zero(y - py));
    } else {
        bridge_drop(app, main, event.paths, std::string(source), x, y);
    }
}

void bridge_child_window_drop(WindowShell& app, const std::string& label, const FileDropEvent& event) {
    // The window is checked before its scale is read, so a drop on a closed window does nothing.
    if (event.kind != FileDropKind::Drop || !app.window_exists(label)) return;
    const double scale = scale_of(app, label);
    const auto point = event.position.value_or(window_shell::PhysicalPointF{});
    bridge_drop(app, label, event.paths, std::string(SOURCE_CHILD_WINDOW), point.x / scale, point.y / scale);
}

void consume_muse_pane_drop(WindowShell& app, const FileDropEvent& event, std::string_view active_view) {
    if (event.kind != FileDropKind::Drop) return;
    std::string line = "drop: " + std::to_string(event.paths.size()) + " file(s) dropped on the Muse pane (active_view=";
    line += logged_name(active_view);
    line += ") \u2014 consumed, not delivered; use Attach File\u2026";
    diag_log(app, line);
}

}  // namespace tavlin::pages
