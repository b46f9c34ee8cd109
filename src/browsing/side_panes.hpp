#pragma once

#include <optional>
#include <string>

#include "common/profile.hpp"
#include "window_shell/window_shell.hpp"

// The Slack and Muse side panes: web views of the main window, over the
// Teams page right of its app rail. A pane is built, hidden, the first time
// it is asked for and lives as long as the main window that holds it.
namespace tavlin {

// Main thread. The label of the pane of the profile ("pane-slack" for
// Profile::Slack, "pane-muse" for Profile::Muse), built hidden when it does
// not exist yet. None for any other profile, without a main window, or when
// the shell refuses to build it (logged). An existing pane is returned as
// it is: not moved, shown or focused.
std::optional<std::string> ensure_pane(window_shell::WindowShell& app, Profile profile);


}  // namespace tavlin
