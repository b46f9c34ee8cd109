#pragma once

#include <string>
#include <string_view>

namespace tavlin::window_shell::gtk {

// The object path the launcher-entry badge signal is sent from: the
// application's own D-Bus path, as GApplication derives it from the bundle
// identifier (dots become slashes, dashes underscores), and "/LauncherEntry".
std::string launcher_entry_path(std::string_view bundle_identifier);

}  // namespace tavlin::window_shell::gtk
