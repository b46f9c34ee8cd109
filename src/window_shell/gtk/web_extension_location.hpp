#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavlin::window_shell::gtk {

// Where the page transport extension may lie for a program at program, in
// the order tried: beside it in the build tree ("web-extensions"), then in
// an installed copy ("../lib/tavlin/web-extensions" from its "bin"). The
// same rule serves the build tree, dev/run.sh and any install prefix, and
// nothing is looked up system-wide. Pure.
std::vector<std::filesystem::path> web_extension_candidates(const std::filesystem::path& program);

// The first of the candidates that holds the extension's file; or the
// text that says it is missing and where it was looked for.
struct WebExtensionSearch {
    std::optional<std::filesystem::path> directory;
    std::string missing;  // when no directory
};
WebExtensionSearch find_web_extension(const std::vector<std::filesystem::path>& candidates);

// The running program's own file, or none when the system does not say.
std::optional<std::filesystem::path> running_program();

}  // namespace tavlin::window_shell::gtk
