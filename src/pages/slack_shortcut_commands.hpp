#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "pages/pages_state.hpp"
#include "window_shell/window_shell.hpp"

// The page commands and the menu action of pinned Slack channels. The
// commands run on the dispatcher's thread (the main thread) and answer the
// page with a flag or a text; they never fail towards it.
namespace tavlin::pages {

// The most channels the rail holds; a channel already pinned can always be
// pinned again.
inline constexpr std::size_t SLACK_PIN_LIMIT = 24;

inline constexpr std::string_view REFRESH_SLACK_SHORTCUTS_SCRIPT =
    "window.__tavlinRefreshSlackShortcuts && window.__tavlinRefreshSlackShortcuts()";
inline constexpr std::string_view PIN_CURRENT_CHANNEL_SCRIPT =
    "window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()";
// The view that shows the Slack pane.
inline constexpr std::string_view SLACK_VIEW = "slack";

// What the commands use of view switching and the side panes, which live
// in the application shell.
struct SlackPaneCalls {
    // Makes the view current and shows its pane, building it on first use.
    std::function<void(std::string_view view)> show_view;
    // The Slack pane's label, building it hidden when needed; none when it
    // cannot be had.
    std::function<std::optional<std::string>()> ensure_slack_pane;
};

// Pins the channel of a Slack channel address under a cleaned name,
// replacing an entry with its id in place or appending one; saves the list
// and tells the Teams page. False for an address that is not a channel's,
// a new channel while 24 are pinned, or a list that could not be saved,
// which then stays as it was.
bool tavlin_pin_slack_channel(window_shell::WindowShell& app, SlackShortcutsState& state, const std::string& name,
                              const std::string& url);

// The list as compact JSON, "[]" when empty.
std::string tavlin_get_slack_shortcuts(SlackShortcutsState& state);

// Shows the Slack pane (none: on whatever it holds; a pinned channel: at
// its canonical address, navigated unless the pane shows exactly that).
// False, showing nothing, for an address whose channel is not pinned.
bool tavlin_open_slack_shortcut(window_shell::WindowShell& app, SlackShortcutsState& state,
                                const std::optional<std::string>& url, const SlackPaneCalls& panes);

// Removes every pin with the id; true when something was removed.
bool tavlin_remove_slack_shortcut(window_shell::WindowShell& app, SlackShortcutsState& state, const std::string& id);

// Asks the Teams page in "main" to fetch the list again. Main thread.
void push_slack_shortcuts_changed(window_shell::WindowShell& app);

// The menu action "Pin Current Slack Channel": asks the focused full Slack
// window, else the Slack pane (shown first, built on first use), to pin the
// channel it shows. Main thread.
void pin_current_slack_channel(window_shell::WindowShell& app, const SlackPaneCalls& panes);

}  // namespace tavlin::pages
