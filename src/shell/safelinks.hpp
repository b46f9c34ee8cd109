#pragma once

#include <string>

#include "window_shell/window_shell.hpp"

// Dismissal of Safe Links interstitial pages left behind after they forward
// to an address that opened in the browser.
namespace tavlin {

// Main thread, also inside a web-engine callback.
bool webview_on_safelinks(window_shell::WindowShell& app, const std::string& label);
// Main thread, inside a web-view callback: queues dismiss_safelinks past it.
void dismiss_safelinks_deferred(window_shell::WindowShell& app, const std::string& label);
// Main thread, outside any web-engine callback.
void dismiss_safelinks(window_shell::WindowShell& app, const std::string& label);

}  // namespace tavlin
