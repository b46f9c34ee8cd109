/*
 * Pins, lists, opens and removes pinned Slack channels kept in the shared SlackShortcutsState, and
 * asks a page to pin the channel it shows. Pin and remove copy the list under its mutex, change
 * the copy, save it, and only then swap it in; the main page is told to refresh after the lock is
 * released. Opening checks that the address belongs to a pinned channel before it navigates the
 * pane and shows the view.
 */
#include "pages/slack_shortcut_commands.hpp"

#include <algorithm>
#include <mutex>
#include <vector>

#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "pages/slack_shortcut_store.hpp"

namespace tavlin::pages {

bool tavlin_pin_slack_channel(window_shell::WindowShell& app, SlackShortcutsState& state, const std::string& name,
                              const std::string& url) {
    // An address that is not a channel's fails here, before the lock is taken or anything is
    // saved.
    auto parts = slack_channel_parts(url);
    if (!parts) return false;
    // The stored address is the canonical one, so the open check later compares canonical forms
    // only.
    SlackShortcut pinned{parts->id, slack_shortcut_name(name), parts->canonical_url};
    {
        std::lock_guard lock(state.mutex);
        // The list changes only once it is saved: a pin the next start would
        // not have is refused.
        auto shortcuts = state.shortcuts;
        auto same = std::find_if(shortcuts.begin(), shortcuts.end(),
                                 [&](const SlackShortcut& shortcut) { return shortcut.id == pinned.id; });
        // The same id replaces the entry in place, keeping its position and not counting against
        // the limit: with 24 pinned, re-pinning one of them succeeds, while a 25th new channel
        // returns false.
        if (same != shortcuts.end()) {
            *same = std::move(pinned);
        } else {
            if (shortcuts.size() >= SLACK_PIN_LIMIT) return false;
            shortcuts.push_back(std::move(pinned));
        }
        // Under the lock, so the file never lags behind a later change.
        if (!persist_slack_shortcuts(app, shortcuts)) return false;
        state.shortcuts = std::move(shortcuts);
    }
    // Outside the lock, so the page's refresh can read the list without waiting on this command.
    push_slack_shortcuts_changed(app);
    return true;
}

std::string tavlin_get_slack_shortcuts(SlackShortcutsState& state) {
    std::vector<SlackShortcut> copy;
    {
        std::lock_guard lock(state.mutex);
        copy = state.shortcuts;
    }
    // When serialisation fails (text that is not UTF-8), the page gets an empty list rather than
    // an error.
    return slack_shortcuts_compact_json(copy).value_or("[]");
}

bool tavlin_open_slack_shortcut(window_shell::WindowShell& app, SlackShortcutsState& state,
                                const std::optional<std::string>& url, const SlackPaneCalls& panes) {
    // No address: only the view is shown, and the call reports success.
    if (!url) {
        if (panes.show_view) panes.show_view(SLACK_VIEW);
        return true;
    }
    auto parts = slack_channel_parts(*url);
    if (!parts) return false;
    bool pinned = false;
    {
        std::lock_guard lock(state.mutex);
        pinned = std::any_of(state.shortcuts.begin(), state.shortcuts.end(), [&](const SlackShortcut& shortcut) {
            return shortcut.id == parts->id && shortcut.url == parts->canonical_url;
        });
    }
    if (!pinned) return false;
    // Without a pane the view is still shown and true returned; only the navigation is skipped.
    if (auto pane = panes.ensure_slack_pane ? panes.ensure_slack_pane() : std::nullopt) {
        // The channel already showing is not reloaded.
        auto current = app.current_url(*pane);
        // A current address that cannot be read counts as different, so the pane is navigated.
        if (!current.ok() || current.value() != parts->canonical_url) (void)app.navigate(*pane, parts->canonical_url);
    }
    if (panes.show_view) panes.show_view(SLACK_VIEW);
    return true;
}

bool tavlin_remove_slack_shortcut(window_shell::WindowShell& app, SlackShortcutsState& state, const std::string& id) {
    {
        std::lock_guard lock(state.mutex);
        // As with a pin: the list changes only once it is saved, so a pin
        // the next start would bring back keeps its button now.
        auto shortcuts = state.shortcuts;
        const auto removed = std::erase_if(shortcuts, [&](const SlackShortcut& shortcut) { return shortcut.id == id; });
        if (removed == 0) return false;
        if (!persist_slack_shortcuts(app, shortcuts)) return false;
        state.shortcuts = std::move(shortcuts);
    }
    push_slack_shortcuts_changed(app);
    return true;
}

void push_slack_shortcuts_changed(window_shell::WindowShell& app) {
    const std::string main{MAIN_LABEL};
    // Without the main page there is no one to refresh; the saved list is read again on its next
    // fetch.
    if (!app.webview_exists(main)) return;
    (void)app.evaluate_script(main, std::string(REFRESH_SLACK_SHORTCUTS_SCRIPT));
}

void pin_current_slack_channel(window_shell::WindowShell& app, const SlackPaneCalls& panes) {
    const std::string full{SLACK_FULL_LABEL};
    if (app.window_exists(full)) {
        auto focused = app.window_is_focused(full);
        // A focus query that fails counts as not focused, and the request goes to the pane.
        if (focused.ok() && focused.value()) {
            diag_log(app, "pin: routing to the full Slack window");
            if (app.webview_exists(full)) (void)app.evaluate_script(full, std::string(PIN_CURRENT_CHANNEL_SCRIPT));
            return;
        }
    }
    // Showing the Slack view builds the pane on first use.
    if (panes.show_view) panes.show_view(SLACK_VIEW);
    const std::string pane{PANE_SLACK_LABEL};
    // If showing the view did not build the pane, nothing is asked.
    if (app.webview_exists(pane)) (void)app.evaluate_script(pane, std::string(PIN_CURRENT_CHANNEL_SCRIPT));
}

}  // namespace tavlin::pages
