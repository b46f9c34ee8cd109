#include "common/diag_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <utility>



namespace tavlin {

std::mutex DIAG_FILE_LOCK;

namespace {

std::int64_t seconds_since_epoch() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds < 0 ? 0 : seconds;
}

// The cut is made at the byte count, so the first kept line may be partial.
// Only the kept tail is read: another program may have made the log huge,
// and reading all of it would exhaust memory.
void trim_log(const std::filesystem::path& log, std::uintmax_t size) {
    if (size <= DIAG_TRIM_ABOVE_BYTES) return;

    std::string kept(DIAG_KEEP_BYTES, '\0');
    {
        std::ifstream in(log, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size - DIAG_KEEP_BYTES));
        in.read(kept.data(), static_cast<std::streamsize>(kept.size()));
        // A file that shrank meanwhile is left as it is.
        if (!in) return;
    }
    std::ofstream out(log, std::ios::binary | std::ios::trunc);
    out.write(kept.data(), static_cast<std::streamsize>(kept.size()));
}

void trim_log(const std::filesystem::path& log) {
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    if (!error) trim_log(log, size);
}

// Appends the line in one write and answers the size of the file after it,
// or none when it could not be written.
std::optional<std::uintmax_t> append_line(const std::filesystem::path& log, std::string_view line) {
    const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0) return std::nullopt;
    bool written = true;
    while (!line.empty()) {
        const ssize_t done = ::write(fd, line.data(), line.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            written = false;
            break;
        }
        line.remove_prefix(static_cast<std::size_t>(done));
    }
    // After an append the offset is the end of the file: its size, without
    // a stat of the path for every line.
    const off_t end = written ? ::lseek(fd, 0, SEEK_CUR) : -1;
    ::close(fd);
    if (end < 0) return std::nullopt;
    return static_cast<std::uintmax_t>(end);
}

}  // namespace

void diag_log(const window_shell::WindowShell& app, std::string_view message) {
    std::lock_guard lock(DIAG_FILE_LOCK);
    const auto dir = app.data_dir();
    if (!dir) return;
    std::error_code ignored;
    std::filesystem::create_directories(*dir, ignored);

    std::string line = "[" + std::to_string(seconds_since_epoch()) + "] ";
    line.append(message);
    line.push_back('\n');

    // One open, append and close per line: nothing waits in a buffer if the
    // process ends right after. A tray application runs for weeks and pages
    // write lines at will, so the start-up limit holds while running too.
    const std::filesystem::path log = *dir / DIAG_LOG_FILE;
    if (const auto size = append_line(log, line)) trim_log(log, *size);
}

// Runs before any other thread writes to the log, so it needs no lock.
void diag_log_start(window_shell::WindowShell& app) {
    if (const auto dir = app.data_dir()) trim_log(*dir / DIAG_LOG_FILE);
    diag_log(app, START_BANNER);
    for (const std::string& line : app.states().obtain<HeldDiagLines>().release()) diag_log(app, line);
}

bool HeldDiagLines::hold(std::string_view line) {
    std::lock_guard lock(mutex_);
    if (started_) return false;
    lines_.emplace_back(line);
    return true;
}

std::vector<std::string> HeldDiagLines::release() {
    std::lock_guard lock(mutex_);
    started_ = true;
    return std::exchange(lines_, {});
}

void diag_log_after_start(const window_shell::WindowShell& app, std::string_view message) {
    if (!app.states().obtain<HeldDiagLines>().hold(message)) diag_log(app, message);
}

void DiagRing::push(std::string line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::move(line));
    while (lines_.size() > CAPACITY) lines_.pop_front();
}

std::vector<std::string> DiagRing::lines() const {
    std::lock_guard lock(mutex_);
    return {lines_.begin(), lines_.end()};
}

void diag_push(DiagRing& ring, std::string_view line) { ring.push(std::string(line)); }

}  // namespace tavlin
