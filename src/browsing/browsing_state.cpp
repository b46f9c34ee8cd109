/*
 * Hands the browsing layer its records from the window shell's state registry, each fetched by its
 * type, and drops a label's Safe Links dismissal pairs.
 */
#include "browsing/browsing_state.hpp"

#include <algorithm>

namespace tavlin {

void DismissalGuard::forget(const std::string& label) {
    // Removes every pair with that label; an unknown label changes nothing.
    std::erase_if(entries, [&label](const auto& entry) { return entry.first == label; });
}

NavigationRecords& navigation_records(const window_shell::WindowShell& app) {
    return app.states().obtain<NavigationRecords>();
}

PopupRegistry& popup_registry(const window_shell::WindowShell& app) { return app.states().obtain<PopupRegistry>(); }

ViewState& view_state(const window_shell::WindowShell& app) { return app.states().obtain<ViewState>(); }

}  // namespace tavlin
