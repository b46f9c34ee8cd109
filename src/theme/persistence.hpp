#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "theme/colour_mode.hpp"
#include "window_shell/window_shell.hpp"

// The chosen theme id (theme.txt) and the last settled colour mode
// (mode.txt) in the application data directory: one bare word each, no
// line end. A file that cannot be read counts as empty and leaves one
// diagnostics line; a save that fails leaves one too (report_failed_save:
// on standard error when the log cannot take it).
namespace tavlin::theme {

inline constexpr std::string_view THEME_FILE = "theme.txt";
inline constexpr std::string_view MODE_FILE = "mode.txt";
// Either file holds one short word; anything larger is not ours to read.
inline constexpr std::size_t STORED_CHOICE_MAX_BYTES = 4096;

// None when the application data directory cannot be determined. Any thread.
std::optional<std::filesystem::path> theme_file(const window_shell::WindowShell& app);
std::optional<std::filesystem::path> mode_file(const window_shell::WindowShell& app);

// The stored theme id when it is a catalogue id once white space is
// trimmed; "default" otherwise. Start-up, main thread.
std::string load_theme_name(const window_shell::WindowShell& app);

// The mode when the trimmed file holds exactly "dark" or "light"; none
// otherwise. Start-up, main thread.
std::optional<ColourMode> load_persisted_mode(const window_shell::WindowShell& app);

// Write the value unless the file holds exactly it already. Main thread.
void persist_theme_name(const window_shell::WindowShell& app, std::string_view theme_id);
// Writes the mode word.
void persist_mode(const window_shell::WindowShell& app, ColourMode mode);

}  // namespace tavlin::theme
