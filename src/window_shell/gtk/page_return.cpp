#include "window_shell/gtk/page_return.hpp"

namespace tavlin::window_shell::gtk {

std::optional<std::string> reload_address(PageGone gone, std::string_view shown, std::string_view asked,
                                          std::optional<std::string_view> history_entry) {
    const auto address = [](std::string_view text) {
        return text.empty() ? std::nullopt : std::optional<std::string>(text);
    };
    switch (gone) {
        case PageGone::No:
            return std::nullopt;
        case PageGone::LoadingAgain:
            // The load under way is asked again.
            return asked.empty() ? address(shown) : address(asked);
        case PageGone::WithProcess:
            // Ended during its first load: the load it was asked for.
            if (shown.empty()) return address(asked);
            if (history_entry == shown) return std::nullopt;
            return std::string(shown);
    }
    return std::nullopt;
}

}  // namespace tavlin::window_shell::gtk
