#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// The leading "(N)" of a page title, or none.
std::optional<std::int64_t> parse_badge_count(std::string_view title);

// Handler of the page command of the same name. Main thread.
void tavlin_set_badge(window_shell::WindowShell& app, const std::string& title);

// Teams has no page (its web process ended): the badge shows no count
// rather than one that may no longer hold, until the page reports again.
// Main thread.
void clear_unread_badge(window_shell::WindowShell& app);

}  // namespace tavlin
