#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/labels.hpp"
#include "common/profile.hpp"
#include "window_shell/window_shell.hpp"

// What every web view of the application shares: the labels of the windows
// and web views, the user agent, and the page scripts each Profile runs at
// the start of every page load.
namespace tavlin {

// Every page sees the same browser, whatever the service.
inline constexpr std::string_view USER_AGENT =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/26.1 Safari/605.1.15";

// The page scripts of each set, in the order they run. Read-only; any
// thread.
extern const std::vector<std::string_view> TeamsScriptSet;
extern const std::vector<std::string_view> SlackPaneScriptSet;
extern const std::vector<std::string_view> SlackWindowScriptSet;

// Every script is a complete statement that starts with a line feed and ends
// with a semicolon and a line feed, so the texts are joined with nothing
// between them. Any thread.
std::string join_scripts(std::span<const std::string_view> scripts);

// The one initialization script of a web view of the profile: its joined
// script set, or an empty text for Muse, which runs no scripts. Any thread.
std::string initialization_script(Profile profile);

// A web view with the settings common to every web view of the
// application: the user agent, the profile's initialization script and the
// shell's own handling of dropped files. The caller adds the navigation and
// new-window callbacks. Any thread.
window_shell::WebViewSpec web_view_spec(std::string label, std::string url, Profile profile);

// Logs "bridge registered: {label} profile={log name} ipc=userMessage", or
// "ipc=none" when pages cannot call the application.
void log_bridge_registration(window_shell::WindowShell& app, std::string_view label, Profile profile);

}  // namespace tavlin
