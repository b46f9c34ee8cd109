/*
 * Removes a label's dismissal pairs and fetches the single AppState kept in the shell's registry,
 * made on first use.
 */
#include "common/app_state.hpp"

#include <algorithm>

namespace tavlin {

void DismissalGuard::forget(const std::string& label) {
    std::erase_if(entries, [&label](const auto& entry) { return entry.first == label; });
}

AppState& app_state(window_shell::WindowShell& app) { return app.states().obtain<AppState>(); }

AppState& app_state(const window_shell::WindowShell& app) {
    return app.states().obtain<AppState>();
}

}  // namespace tavlin
