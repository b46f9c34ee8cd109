/*
 * Each accessor returns the single instance of its type in the shell's registry, which obtain
 * makes on first call.
 */
#include "pages/pages_state.hpp"

namespace tavlin::pages {

DropState& drop_state(const window_shell::WindowShell& app) { return app.states().obtain<DropState>(); }

PageReports& page_reports(const window_shell::WindowShell& app) { return app.states().obtain<PageReports>(); }

ShortcutsFileState& shortcuts_file_state(const window_shell::WindowShell& app) {
    return app.states().obtain<ShortcutsFileState>();
}

}  // namespace tavlin::pages
