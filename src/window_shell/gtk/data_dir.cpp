/*
 * Chooses the application data directory from XDG_DATA_HOME, then HOME. resolve_data_dir takes the
 * values as arguments, so only data_dir_from_environment reads the environment.
 */
#include "window_shell/gtk/data_dir.hpp"

#include <cstdlib>

namespace tavlin::window_shell::gtk {
namespace {

std::optional<std::filesystem::path> usable_directory(std::optional<std::string_view> value) {
    if (!value || value->empty()) return std::nullopt;
    std::filesystem::path path(*value);
    // A relative value such as data is refused, so the next variable is tried.
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

std::optional<std::string_view> environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string_view(value);
}

}  // namespace

std::optional<std::filesystem::path> resolve_data_dir(std::optional<std::string_view> xdg_data_home,
                                                      std::optional<std::string_view> home,
                                                      std::string_view bundle_identifier) {
    if (auto base = usable_directory(xdg_data_home)) return *base / bundle_identifier;
    // With only HOME=/home/u usable and bundle my.app, this gives /home/u/.local/share/my.app.
    if (auto base = usable_directory(home)) return *base / ".local" / "share" / bundle_identifier;
    return std::nullopt;
}

std::optional<std::filesystem::path> data_dir_from_environment(std::string_view bundle_identifier) {
    return resolve_data_dir(environment("XDG_DATA_HOME"), environment("HOME"), bundle_identifier);
}

}  // namespace tavlin::window_shell::gtk
