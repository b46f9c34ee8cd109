#pragma once

#include <filesystem>
#include <string_view>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// A stored file (a choice of the user's) that could not be saved: the log
// gets the line, "could not save {file name}" unless the caller's says
// more. Where the log cannot take that line either (a read-only data folder
// without a log), standard error says "could not save {path}" instead,
// once a run for each file: nothing else would tell that the choice is
// gone at the next start. Any thread.
void report_failed_save(const window_shell::WindowShell& app, const std::filesystem::path& file);
void report_failed_save(const window_shell::WindowShell& app, const std::filesystem::path& file,
                        std::string_view log_line);

}  // namespace tavlin
