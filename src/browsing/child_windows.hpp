#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <boost/url/url_view.hpp>

#include "common/profile.hpp"
#include "window_shell/window_shell.hpp"

// Child windows: separate windows holding one web view under the window's
// label. The Copilot and full Slack windows are opened from the menu; popups
// are built when a page asks for a new window and the new-window rule keeps
// it inside the application. The popup registry remembers each live
// child's opener, so that a child's close can dismiss a Safe Links page
// left in its opener.
namespace tavlin {

inline constexpr window_shell::LogicalSize POPUP_SIZE{520, 680};
inline constexpr window_shell::LogicalSize COPILOT_WINDOW_SIZE{1100, 800};
inline constexpr window_shell::LogicalSize SLACK_FULL_WINDOW_SIZE{1240, 860};

// Main thread. Builds the window, registers it in the popup registry with
// its opener and installs its callbacks; answers its label, or the shell's
// error (logged).
// With features the window answers a page's request: it starts on
// "about:blank" and the engine loads the page into it.
Result<std::string> build_child_window(window_shell::WindowShell& app, const std::string& label,
                                       const std::string& opener, const std::string& title,
                                       window_shell::LogicalSize size, const boost::urls::url_view& url,
                                       std::optional<window_shell::WindowFeatures> features, Profile profile);

// Main thread, inside the engine's callback. The one new-window rule of
// every web view: reads the opener's current address and sign-in record,
// and carries out what decide_new_window (new_window_decision.hpp) makes of
// them: builds a popup, or hands the address to the browser and denies.
// Text that is not an address is denied and opened nowhere.
window_shell::NewWindowResponse profile_new_window(window_shell::WindowShell& app, const std::string& opener,
                                                   Profile opener_profile, const std::string& url,
                                                   window_shell::WindowFeatures features);

// Main thread. Shows and focuses the window, building it when missing.
void open_copilot_window(window_shell::WindowShell& app);
void open_slack_full_window(window_shell::WindowShell& app);

// Main thread: the callbacks every child window gets.
bool handle_child_navigation(window_shell::WindowShell& app, const std::string& label, Profile profile,
                             const std::string& url, window_shell::NavigationKind kind);
void handle_child_title(window_shell::WindowShell& app, const std::string& label, const std::string& title);
void handle_child_window_event(window_shell::WindowShell& app, const std::string& label,
                               const window_shell::WindowEvent& event);

// Main thread. Forgets a closing child and queues the resync of its opener
// past the current callback; does nothing for a label no longer registered.
void schedule_child_close_cleanup(window_shell::WindowShell& app, const std::string& label);
void resync_after_child_death(window_shell::WindowShell& app, const std::string& label, const std::string& opener,
                              std::size_t live_children);

}  // namespace tavlin
