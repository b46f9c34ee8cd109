#pragma once

#include <string>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// What the notice says when a web view's web process ended: which page
// stopped and how to load it again. Pure.
std::string web_process_end_notice(const std::string& webview_label);

// What the notice says while a web view's web process does not answer:
// which page, and that Resync ends that process and loads it again. Pure.
std::string web_process_unresponsive_notice(const std::string& webview_label);

// Main thread. Logs that a web view's web process does not answer, and
// tells the user in the notice of the window that holds it; or, when it
// answers again, logs that and takes that notice down.
void report_web_process_responsiveness(window_shell::WindowShell& app, const std::string& webview_label,
                                       bool answers);

// Main thread. Logs that a web view's web process ended, and why, and tells
// the user in the notice of the window that holds it, shown while that page
// is on screen. A page the user cannot see loads again by itself, within
// limits; one on screen stays gone until the user brings it back (the
// notice's Reload, Resync, Back, Forward). Teams' end takes the unread
// count off the badge.
void report_web_process_end(window_shell::WindowShell& app, const std::string& webview_label,
                            window_shell::WebProcessEnd why);

}  // namespace tavlin
