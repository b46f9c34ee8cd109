#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// A page that ended again this soon after it was loaded again by itself
// is left stopped until the user asks, so a page that keeps ending is not
// loaded for ever.
inline constexpr std::chrono::minutes UNSEEN_RELOAD_GUARD{5};

// Whether a page whose web process ended loads again by itself: only one
// the user cannot see (nobody would press Resync for it), and not when its
// last such load was within the guard. Pure.
bool reloads_by_itself(bool on_screen, std::optional<std::chrono::steady_clock::time_point> last_by_itself,
                       std::chrono::steady_clock::time_point now);

// Main thread, after a web view's web process ended: loads its page again,
// after the engine's callback, when the user cannot see it (its window
// hidden in the tray or minimized, a pane not shown), and logs what it
// did or why not.
void reload_if_unseen(window_shell::WindowShell& app, const std::string& webview_label);

}  // namespace tavlin
