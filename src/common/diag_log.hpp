#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/window_shell.hpp"

namespace tavlin {

inline constexpr std::string_view DIAG_LOG_FILE = "tavlin-diag.log";
inline constexpr std::string_view START_BANNER = "=== tavlin start v0.1.43 ===";

// Serialises the appends of diag_log, so lines never interleave.
extern std::mutex DIAG_FILE_LOCK;

// Appends "[seconds] message\n" to the diagnostics log. Any thread; never
// fails towards the caller: a line that cannot be written is dropped.
void diag_log(window_shell::WindowShell& app, std::string_view message);

// Trims a log above 256 KiB to its last 64 KiB, then writes the start
// banner. Called once by the setup hook, before any other line of the run.
void diag_log_start(window_shell::WindowShell& app);

// A ring of the newest lines, read back by the pane-diagnose report.
class DiagRing {
public:
    static constexpr std::size_t CAPACITY = 8;
    void push(std::string line);
    std::vector<std::string> lines() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::string> lines_;
};

void diag_push(DiagRing& ring, std::string_view line);

}  // namespace tavlin
