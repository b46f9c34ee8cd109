#include "window_shell/gtk/page_return.hpp"

namespace tavlin::window_shell::gtk {

std::optional<std::string> reload_address(PageGone gone, std::string_view shown, std::string_view asked) {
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
            // Nothing shown yet: the load it was asked for.
            return shown.empty() ? address(asked) : address(shown);
    }
    return std::nullopt;
}

}  // namespace tavlin::window_shell::gtk
