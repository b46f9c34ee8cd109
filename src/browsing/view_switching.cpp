/*
 * Switches what the main window shows: the Teams page, the Slack pane or the Muse pane. show_view
 * stores the requested name under the active-view lock. apply_view then walks PANES in order: it
 * builds, lays out, shows and focuses the matching pane, and hides the other pane if it exists.
 * For "teams", the title bars are repainted and the page is asked for its colour mode twice.
 * reassert_view replays the stored view without the Slack sweep, and surface_label finds the web
 * view the user is facing.
 */
#include "browsing/view_switching.hpp"

#include <chrono>
#include <optional>

#include "browsing/browsing_state.hpp"
#include "browsing/pane_layout.hpp"
#include "browsing/side_panes.hpp"
#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "common/log_text.hpp"
#include "common/text_cut.hpp"
#include "theme/chrome.hpp"
#include "theme/slack_theme.hpp"

namespace tavlin {
namespace {

using window_shell::WindowShell;

constexpr std::chrono::milliseconds SECOND_MODE_REQUEST{1200};

struct Pane {
    Profile profile;
    std::string_view label;
    std::string_view view;
};

// The order in which a view is applied: switching to "slack" hides the
// Muse pane before the Slack pane shows, switching to "muse" shows the Muse
// pane before the Slack pane hides.
constexpr Pane PANES[] = {
    {Profile::Muse, PANE_MUSE_LABEL, "muse"},
    {Profile::Slack, PANE_SLACK_LABEL, "slack"},
};

std::string outcome(const Status& status) { return status ? "ok" : "ERR " + status.error().message; }

std::string frame_of(WindowShell& app, const std::string& label) {
    const auto position = app.webview_position(label);
    const auto size = app.webview_size(label);
    if (!position || !size) return "unknown";
    return std::to_string(position.value().x) + "," + std::to_string(position.value().y) + " " +
           std::to_string(size.value().width) + "x" + std::to_string(size.value().height);
}

void ask_for_colour_mode(WindowShell& app) {
    const std::string main(MAIN_LABEL);
    if (app.webview_exists(main)) (void)app.evaluate_script(main, std::string(FORCE_MODE_REPORT_SCRIPT));
}

// Both panes are laid out before showing, so a pane built under older bounds is moved into place
// first.
void show_pane(WindowShell& app, const std::string& view, const Pane& pane, bool sweep) {
    const auto label = ensure_pane(app, pane.profile);
    if (!label) return;
    layout_panes_sized(app, std::nullopt);
    const Status shown = app.show_webview(*label);
    const Status focused = app.focus_webview(*label);
    diag_log(app, "apply_view " + logged_name(view) + ": show " + *label + " -> " + outcome(shown) + ", focus -> " +
                      outcome(focused) + ", frame " + frame_of(app, *label));
    // The sweep script and the Slack theme run only for the Slack pane and only when the caller
    // asked for the sweep.
    if (!sweep || pane.profile != Profile::Slack) return;
    (void)app.evaluate_script(*label, std::string(SLACK_SWEEP_SCRIPT));
    theme::apply_slack_theme(app);
}

void hide_pane(WindowShell& app, const std::string& view, const Pane& pane) {
    const std::string label(pane.label);
    // A pane that was never built is not built just to be hidden.
    if (!app.webview_exists(label)) return;
    diag_log(app, "apply_view " + logged_name(view) + ": hide " + label + " -> " + outcome(app.hide_webview(label)));
}

}  // namespace

// The lock is released before apply_view, so no shell call is made while it is held.
void show_view(WindowShell& app, const std::string& view) {
    {
        ActiveView& active = view_state(app).active;
        std::lock_guard lock(active.mutex);
        active.current = ViewName(view);
    }
    diag_log(app, "show_view: " + logged_name(view));
    apply_view(app, view, true);
    // Only the exact text "teams" repaints. Unknown text hides both panes, just as "teams" does,
    // but leaves the chrome alone.
    if (view != "teams") return;
    theme::apply_chrome(app);
    ask_for_colour_mode(app);
    // Asked again once the page has settled after the switch; every switch
    // asks on its own.
    (void)app.post_delayed(SECOND_MODE_REQUEST, [&app] { ask_for_colour_mode(app); });
}

void apply_view(WindowShell& app, const std::string& view, bool sweep) {
    // For "slack", the Muse pane is hidden before the Slack pane shows. For "teams" or unknown
    // text, each pane takes the hide branch.
    for (const Pane& pane : PANES) {
        if (view == pane.view)
            show_pane(app, view, pane, sweep);
        else
            hide_pane(app, view, pane);
    }
}

// The layout runs here even when no pane is shown, so existing hidden panes still follow the
// window's size.
void reassert_view(WindowShell& app) {
    const std::string view = active_view(app);
    layout_panes_sized(app, std::nullopt);
    apply_view(app, view, false);
}

ViewName current_view(WindowShell& app) {
    ActiveView& active = view_state(app).active;
    std::lock_guard lock(active.mutex);
    return active.current;
}

std::string active_view(WindowShell& app) { return current_view(app).name(); }

// Child windows other than main are checked in the shell's order, and the first focused one wins.
// A focus query that fails counts as not focused.
std::string surface_label(WindowShell& app) {
    for (const std::string& window : app.webview_window_labels()) {
        if (window == MAIN_LABEL) continue;
        if (app.window_is_focused(window).value_or(false)) return window;
    }
    switch (current_view(app).shown()) {
        case View::Muse: return std::string(PANE_MUSE_LABEL);
        case View::Slack: return std::string(PANE_SLACK_LABEL);
        case View::Teams: break;
    }
    return std::string(MAIN_LABEL);
}

void tavlin_show_view(WindowShell& app, const std::string& view) {
    // Page text: a page must not grow the log or ACTIVE_VIEW without bound.
    show_view(app, std::string(cut_characters(view, PAGE_TEXT_LIMIT)));
}

// Goes through show_view, so "muse" is stored as the active view and logged like a page request.
void tavlin_open_muse(WindowShell& app) { show_view(app, "muse"); }

}  // namespace tavlin
