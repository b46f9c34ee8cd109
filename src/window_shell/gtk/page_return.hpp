#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlin::window_shell::gtk {

// What a reload loads, given whether the web view's web process ended
// since its last load started, the address of the page it last showed
// (empty for none) and that of its history's current entry (none when it
// has none). The engine reloads a page with no process from that entry,
// which may not be the page shown (a page given as text has none of its
// own): none leaves the reload to the engine, an address is loaded instead.
// Pure.
std::optional<std::string> reload_address(bool process_ended, std::string_view shown,
                                          std::optional<std::string_view> history_entry);

}  // namespace tavlin::window_shell::gtk
