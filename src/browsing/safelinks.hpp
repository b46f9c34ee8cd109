#pragma once

#include <string>

#include <boost/url/url_view.hpp>

#include "window_shell/window_shell.hpp"

// Dismissal of Safe Links interstitial pages left behind after they forward
// to an address that opened in the browser: the main web view goes back one
// step, a child window is closed. One interstitial address is dismissed at
// most once per web view until that web view is let to load a Safe Links
// address again (the navigation decision forgets the pair then).
namespace tavlin {

// Any thread. Locks the Safe Links dismissal record and forgets the
// label's pair: the close clean-up of a child window calls it for the
// closing label.
void forget_safelinks_dismissal(window_shell::WindowShell& app, const std::string& label);

// Any thread. Whether the address is on the Safe Links host or one of its
// regional subdomains.
bool is_safelinks_address(const boost::urls::url_view& url);

// Main thread, also inside a web-engine callback.
bool webview_on_safelinks(window_shell::WindowShell& app, const std::string& label);
// Main thread, inside a web-view callback: queues dismiss_safelinks past it.
void dismiss_safelinks_deferred(window_shell::WindowShell& app, const std::string& label);
// Main thread, outside any web-engine callback.
void dismiss_safelinks(window_shell::WindowShell& app, const std::string& label);

}  // namespace tavlin
