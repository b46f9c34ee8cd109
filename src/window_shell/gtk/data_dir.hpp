#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace tavlin::window_shell::gtk {

// The application data directory: <XDG_DATA_HOME>/<bundle>, or
// <HOME>/.local/share/<bundle> when XDG_DATA_HOME is not usable. A variable
// that is unset, empty or relative is not usable; none when neither is.
// Pure; any thread.
std::optional<std::filesystem::path> resolve_data_dir(std::optional<std::string_view> xdg_data_home,
                                                      std::optional<std::string_view> home,
                                                      std::string_view bundle_identifier);

// resolve_data_dir with the process environment. Reads the environment, so
// call it once at start-up, before other threads exist.
std::optional<std::filesystem::path> data_dir_from_environment(std::string_view bundle_identifier);

}  // namespace tavlin::window_shell::gtk
