/*
 * Turns a bundle identifier into an object path; "a.b-c" becomes "/a/b_c/LauncherEntry".
 */
#include "window_shell/gtk/launcher_entry.hpp"

namespace tavlin::window_shell::gtk {

std::string launcher_entry_path(std::string_view bundle_identifier) {
    std::string path = "/";
    for (const char c : bundle_identifier) path += c == '.' ? '/' : c == '-' ? '_' : c;
    return path + "/LauncherEntry";
}

}  // namespace tavlin::window_shell::gtk
