#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavlin::window_shell::gtk {

// Where a web view stands with the page its web process took along: none
// gone; gone with the process; or gone, with a load started in a new
// process that has shown nothing yet.
enum class PageGone : std::uint8_t { No, WithProcess, LoadingAgain };

// What a reload loads, given where the web view stands, the address of the
// page it last showed (empty for none), the address it was last asked to
// load (empty for none) and that of its history's current entry (none when
// it has none). The engine reloads a page gone with its process from that
// entry, which may not be the page shown (a page given as text has none of
// its own); it reloads nothing where no page was shown yet, nor while the
// load that was to bring the page back is under way: none leaves the
// reload to the engine, an address is loaded instead. Pure.
std::optional<std::string> reload_address(PageGone gone, std::string_view shown, std::string_view asked,
                                          std::optional<std::string_view> history_entry);

}  // namespace tavlin::window_shell::gtk
