#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin::window_shell::gtk {

// Where a web view stands with the page its web process took along: none
// gone; gone, with nothing under way to bring it back (the process ended,
// or the load started since failed); or gone, with a load started in a
// new process that has shown nothing yet.
enum class PageGone : std::uint8_t { No, WithProcess, LoadingAgain };

// What a reload loads, given where the web view stands, the address of the
// page it last showed (empty for none) and the address it was last asked
// to load (empty for none). The engine's own reload loads nothing for a
// page whose process was replaced under it, which happens to every web
// view that shared the process once one of them loads again: a page gone
// is loaded from its address. None leaves the reload to the engine: a
// live page, or nothing to load. Pure.
std::optional<std::string> reload_address(PageGone gone, std::string_view shown, std::string_view asked);

}  // namespace tavlin::window_shell::gtk
