/*
 * Finds the directory that holds the page transport module. web_extension_candidates derives two
 * directories from the program's path. find_web_extension checks them in order for the module file
 * and returns the first match, or else a message naming every directory it tried. running_program
 * gets the program's path by reading the /proc/self/exe link.
 */
#include "window_shell/gtk/web_extension_location.hpp"

#include <system_error>

#include "window_shell/gtk/page_transport.hpp"

namespace tavlin::window_shell::gtk {

std::vector<std::filesystem::path> web_extension_candidates(const std::filesystem::path& program) {
    const auto directory = program.parent_path();
    return {
        (directory / "web-extensions").lexically_normal(),
        (directory / ".." / "lib" / "tavlin" / "web-extensions").lexically_normal(),
    };
}

WebExtensionSearch find_web_extension(const std::vector<std::filesystem::path>& candidates) {
    std::string tried;
    for (const auto& directory : candidates) {
        std::error_code error;
        // The error_code overload does not throw, so an unreadable or absent directory counts as
        // not found and the search moves on.
        if (std::filesystem::is_regular_file(directory / PAGE_TRANSPORT_MODULE, error)) return {directory, {}};
        tried += (tried.empty() ? "" : ", ") + directory.string();
    }
    return {std::nullopt, "page calls unavailable: the web process extension " + std::string(PAGE_TRANSPORT_MODULE) +
                              " is missing (looked in " + (tried.empty() ? "no directory" : tried) + ")"};
}

std::optional<std::filesystem::path> running_program() {
    std::error_code error;
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    return program;
}

}  // namespace tavlin::window_shell::gtk
