#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// A save that was interrupted (a kill, a crash, a power cut) leaves its
// pending file beside the file it was to replace; nothing else ever
// removes it, so start-up does.
namespace tavlin {

// A pending file this recent may belong to another instance in the middle
// of its save.
inline constexpr std::chrono::seconds LEFTOVER_PENDING_AGE{60};

struct LeftoverSweep {
    std::size_t removed = 0;
    std::size_t not_removed = 0;
    std::string why;  // the reason of the first failed removal
};

// Removes from `dir` the regular files named as a pending file of one of
// `stored` (see is_pending_name) and last changed more than
// LEFTOVER_PENDING_AGE before `now`. A link, a folder or any other kind of
// file at such a name, and every other name, is left alone; so is
// everything when the folder cannot be listed. Any thread.
LeftoverSweep remove_leftover_pending_files(const std::filesystem::path& dir,
                                            std::initializer_list<std::string_view> stored,
                                            std::chrono::system_clock::time_point now);

// The same in the application's data folder, now; what was removed, and
// what could not be, is logged (held until the log's start banner). Main
// thread, at start-up.
void remove_leftover_pending_files(const window_shell::WindowShell& app,
                                   std::initializer_list<std::string_view> stored);

}  // namespace tavlin
