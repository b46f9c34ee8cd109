#pragma once

#include <string>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// Main thread. Logs that a web view's web process ended, and why; the page
// stays gone until the user brings it back (Resync, Back, Forward).
void log_web_process_end(window_shell::WindowShell& app, const std::string& webview_label,
                         window_shell::WebProcessEnd why);

}  // namespace tavlin
