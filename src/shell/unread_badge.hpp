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

}  // namespace tavlin
