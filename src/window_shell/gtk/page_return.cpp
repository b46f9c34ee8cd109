#include "window_shell/gtk/page_return.hpp"

namespace tavlin::window_shell::gtk {

std::optional<std::string> reload_address(bool process_ended, std::string_view shown,
                                          std::optional<std::string_view> history_entry) {
    if (!process_ended || shown.empty() || history_entry == shown) return std::nullopt;
    return std::string(shown);
}

}  // namespace tavlin::window_shell::gtk
