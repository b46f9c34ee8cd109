#include "common/diag_log.hpp"

#include <chrono>
#include <filesystem>
#include <fstream>


namespace tavlin {

std::mutex DIAG_FILE_LOCK;

namespace {

// A log above this size at start-up is cut to its last DIAG_KEEP_BYTES.
constexpr std::uintmax_t DIAG_TRIM_ABOVE_BYTES = 262'144;
constexpr std::size_t DIAG_KEEP_BYTES = 65'536;

std::int64_t seconds_since_epoch() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds < 0 ? 0 : seconds;
}

// The cut is made at the byte count, so the first kept line may be partial.
// Only the kept tail is read: the log has no upper bound between starts, and
// reading all of a huge one would exhaust memory at every start.
void trim_log(const std::filesystem::path& log) {
    std::error_code error;
    const auto size = std::filesystem::file_size(log, error);
    if (error || size <= DIAG_TRIM_ABOVE_BYTES) return;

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

}  // namespace

void diag_log(window_shell::WindowShell& app, std::string_view message) {
    std::lock_guard lock(DIAG_FILE_LOCK);
    const auto dir = app.data_dir();
    if (!dir) return;
    std::error_code ignored;
    std::filesystem::create_directories(*dir, ignored);

    std::string line = "[" + std::to_string(seconds_since_epoch()) + "] ";
    line.append(message);
    line.push_back('\n');

    // One open, append and close per line: nothing waits in a buffer if the
    // process ends right after.
    std::ofstream out(*dir / DIAG_LOG_FILE, std::ios::binary | std::ios::app);
    if (!out) return;
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
}

// Runs before any other thread writes to the log, so it needs no lock.
void diag_log_start(window_shell::WindowShell& app) {
    if (const auto dir = app.data_dir()) trim_log(*dir / DIAG_LOG_FILE);
    diag_log(app, START_BANNER);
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
