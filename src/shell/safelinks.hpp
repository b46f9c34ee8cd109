#pragma once

#include <string>

#include <boost/url/url_view.hpp>

#include "window_shell/window_shell.hpp"

// Dismissal of Safe Links interstitial pages left behind after they forward
// to an address that opened in the browser: the main web view goes back one
// step, a child window is closed. One interstitial address is dismissed at
// most once per web view until that web view navigates to a Safe Links
// address again.
namespace tavlin {

// Any thread. Locks the application's SAFELINKS_DISMISSALS and forgets the
// label's pair: the close clean-up of a child window calls it for the
// closing label.
void forget_safelinks_dismissal(window_shell::WindowShell& app, const std::string& label);

// Main thread, from every navigation callback that lets a web view load an
// address (the main window's included): when the address is on the Safe
// Links host, forgets the label's pair, so that the interstitial the web
// view is about to show again can be dismissed again.
void safelinks_navigation_started(window_shell::WindowShell& app, const std::string& label,
                                  const boost::urls::url_view& url);

// Main thread, also inside a web-engine callback.
bool webview_on_safelinks(window_shell::WindowShell& app, const std::string& label);
// Main thread, inside a web-view callback: queues dismiss_safelinks past it.
void dismiss_safelinks_deferred(window_shell::WindowShell& app, const std::string& label);
// Main thread, outside any web-engine callback.
void dismiss_safelinks(window_shell::WindowShell& app, const std::string& label);

}  // namespace tavlin
