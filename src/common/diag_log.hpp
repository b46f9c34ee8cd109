#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "common/version.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin {

inline constexpr std::string_view DIAG_LOG_FILE = "tavlin-diag.log";
inline constexpr std::string_view START_BANNER = "=== tavlin start v" TAVLIN_VERSION " ===";

// Serialises the appends of diag_log, so lines never interleave.
extern std::mutex DIAG_FILE_LOCK;

// A log that passes this size is cut to its last DIAG_KEEP_BYTES, at start
// and whenever a line takes it past the limit.
inline constexpr std::uintmax_t DIAG_TRIM_ABOVE_BYTES = 262'144;
inline constexpr std::size_t DIAG_KEEP_BYTES = 65'536;

// Appends "[seconds] message\n" to the diagnostics log, then trims the log
// when that line took it past DIAG_TRIM_ABOVE_BYTES. Only a regular file at
// the log's own name is written: a link is not followed, and a FIFO or a
// device is not kept open. A line cut short (a full disk) is taken back
// out, so that the next one does not join it. Any thread; never fails
// towards the caller: a line that cannot be written is dropped, and the
// first such drop of a run is told on standard error with the log's path
// (escaped as a log line's outside text is) and the reason.
void diag_log(const window_shell::WindowShell& app, std::string_view message);

// diag_log, answering whether the line is in the log: false when it was
// dropped, for a caller whose news must then reach the user another way.
bool diag_log_written(const window_shell::WindowShell& app, std::string_view message);

// Trims a log above 256 KiB to its last 64 KiB (a new file that takes the
// log's name, or the log cut where it stands when no new file can take its
// name and it has no other name; a link at that name is left alone), then
// writes the start banner, at the start of a line of its own (after a line
// feed when the log's last line has none), then the lines held by
// diag_log_after_start.
// Called once by the setup hook, before any other line of the run. A log
// that can be neither replaced nor cut says so in one line, once a run.
void diag_log_start(window_shell::WindowShell& app);

// Lines written while the application is being built, before the log is
// started: diag_log_start writes them after its banner, so that they stand
// with the run they belong to. Afterwards a line goes straight to the log.
class HeldDiagLines {
public:
    // Keeps the line and answers true while the log is not started yet.
    bool hold(std::string_view line);
    // Marks the log started and hands over the lines held so far.
    std::vector<std::string> release();

private:
    std::mutex mutex_;
    bool started_ = false;
    std::vector<std::string> lines_;
};

// diag_log, or held until diag_log_start when the log is not started yet.
// Any thread.
void diag_log_after_start(const window_shell::WindowShell& app, std::string_view message);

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
