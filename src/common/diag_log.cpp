#include "common/diag_log.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>

#include "common/log_text.hpp"
#include "common/stored_file.hpp"

namespace tavlin {

std::mutex DIAG_FILE_LOCK;

namespace {

std::int64_t seconds_since_epoch() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(since_epoch).count();
    return seconds < 0 ? 0 : seconds;
}

// Says once per run, on standard error, that the log cannot be used: it
// is the only trace of that, since the log itself cannot hold it.
struct LogTrouble {
    std::atomic<bool> reported = false;
};

void report_unusable_log(const window_shell::WindowShell& app, const std::filesystem::path& log, std::string_view why) {
    if (app.states().obtain<LogTrouble>().reported.exchange(true)) return;
    // The path is the user's and may hold any byte.
    std::cerr << "tavlin: cannot write the log " << log_escaped(log.string()) << ": " << log_escaped(why)
              << "; its lines are dropped" << std::endl;
}

// Says once per run, in the log itself, that the log cannot be kept
// within its limit; answers whether this is the first time.
struct UntrimmableLog {
    std::atomic<bool> reported = false;
};

bool first_untrimmable(const window_shell::WindowShell& app) {
    return !app.states().obtain<UntrimmableLog>().reported.exchange(true);
}

std::string untrimmable_line(std::string_view why) {
    return std::string(DIAG_LOG_FILE) + " cannot be trimmed: " + std::string(why);
}

// Cuts the open log to `kept` where it stands: its first bytes become the
// kept tail and the rest goes.
std::optional<std::string> trim_in_place(int fd, std::string_view kept) {
    std::size_t put = 0;
    while (put < kept.size()) {
        const ssize_t done = ::pwrite(fd, kept.data() + put, kept.size() - put, static_cast<off_t>(put));
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return error_text(done < 0 ? errno : EIO);
        put += static_cast<std::size_t>(done);
    }
    if (::ftruncate(fd, static_cast<off_t>(kept.size())) != 0) return error_text(errno);
    return std::nullopt;
}

// The log is not cut in place while it can be replaced: the kept tail goes
// to a new file beside it that then takes the log's name, so another name
// of the old file (a hard link) keeps it whole. A link, a FIFO or a device
// at the log's name is not opened at all. The cut is made at the byte
// count, so the first kept line may be partial; only the kept tail is read,
// as another program may have made the log huge. The log needs no
// durability, and this may run on the main thread for every line that
// passes the limit: the new file is not synced. Where no new file can take
// the name (a read-only folder holding a writable log), the open log is cut
// in place instead, but only while the log has no other name: a hard link
// (left by "cp -al" or a restored snapshot) may lead to a file outside the
// data folder, which must stay whole. Answers why the log could not be
// trimmed, or none.
std::optional<std::string> trim_log(const std::filesystem::path& log) {
    RegularFileOpen opened = open_regular_file(log, O_RDWR | O_NOFOLLOW);
    // A log that cannot be written to may still be replaced.
    if (!opened.file && (opened.error == EACCES || opened.error == EPERM || opened.error == EROFS))
        opened = open_regular_file(log, O_RDONLY | O_NOFOLLOW);
    if (!opened.file || opened.size <= DIAG_TRIM_ABOVE_BYTES) return std::nullopt;

    std::string kept(DIAG_KEEP_BYTES, '\0');
    std::size_t got = 0;
    while (got < kept.size()) {
        const auto at = static_cast<off_t>(opened.size - DIAG_KEEP_BYTES + got);
        const ssize_t done = ::pread(opened.file.get(), kept.data() + got, kept.size() - got, at);
        if (done < 0 && errno == EINTR) continue;
        // A file that shrank meanwhile is left as it is.
        if (done <= 0) return std::nullopt;
        got += static_cast<std::size_t>(done);
    }
    if (replace_file(log, kept, rename_in_place, Durability::Unsynced)) return std::nullopt;
    const int mode = ::fcntl(opened.file.get(), F_GETFL);
    if (mode < 0 || (mode & O_ACCMODE) != O_RDWR) return std::string("neither replaced nor writable");
    struct stat status {};
    if (::fstat(opened.file.get(), &status) != 0) return error_text(errno);
    if (status.st_nlink > 1) return std::string("not replaced, and it has another name");
    return trim_in_place(opened.file.get(), kept);
}

// Whether the log's last line has no line feed (a run killed inside a
// write, another program's text): the next line would be glued to it.
bool ends_inside_a_line(const std::filesystem::path& log) {
    const RegularFileOpen opened = open_regular_file(log, O_RDONLY | O_NOFOLLOW);
    if (!opened.file || opened.size == 0) return false;
    char last = '\n';
    return ::pread(opened.file.get(), &last, 1, static_cast<off_t>(opened.size - 1)) == 1 && last != '\n';
}

// `before` goes ahead of the line: a line feed that ends a line left open.
std::string log_line(std::string_view message, std::string_view before = {}) {
    std::string line(before);
    line += "[" + std::to_string(seconds_since_epoch()) + "] ";
    line.append(message);
    line.push_back('\n');
    return line;
}

// Cuts the last `put` bytes that the descriptor appended off the file
// again; answers whether they are gone. A file that refuses the cut (one
// marked append-only) keeps them.
bool take_back(int fd, std::size_t put) {
    // After an append the offset is the end of what was put.
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    return end >= static_cast<off_t>(put) && ::ftruncate(fd, end - static_cast<off_t>(put)) == 0;
}

// Appends all of the line, or none of it: a write cut short (a full disk)
// is undone, so that the next line does not join a half one. Answers the
// error number of a failed write, or 0.
int append_whole(int fd, std::string_view line) {
    std::size_t put = 0;
    while (put < line.size()) {
        const ssize_t done = ::write(fd, line.data() + put, line.size() - put);
        if (done < 0 && errno == EINTR) continue;
        if (done > 0) {
            put += static_cast<std::size_t>(done);
            continue;
        }
        const int error = done < 0 ? errno : EIO;
        if (put > 0) take_back(fd, put);
        return error;
    }
    return 0;
}

// Appends the line in one write and answers the size of the file after it,
// or none when it could not be written.
std::optional<std::uintmax_t> append_line(const window_shell::WindowShell& app, const std::filesystem::path& log,
                                          std::string_view line) {
    const RegularFileOpen opened = open_regular_file(log, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW);
    if (!opened.file) {
        report_unusable_log(app, log, opened.why);
        return std::nullopt;
    }
    if (const int error = append_whole(opened.file.get(), line); error != 0) {
        report_unusable_log(app, log, error_text(error));
        return std::nullopt;
    }
    // After an append the offset is the end of the file: its size, without
    // a stat of the path for every line.
    const off_t end = ::lseek(opened.file.get(), 0, SEEK_CUR);
    if (end < 0) return std::nullopt;
    return static_cast<std::uintmax_t>(end);
}

// diag_log, with `before` ahead of the line; answers whether the line was
// written.
bool write_line(const window_shell::WindowShell& app, std::string_view message, std::string_view before) {
    std::lock_guard lock(DIAG_FILE_LOCK);
    const auto dir = app.data_dir();
    if (!dir) return false;
    std::error_code ignored;
    std::filesystem::create_directories(*dir, ignored);

    // One open, append and close per line: nothing waits in a buffer if the
    // process ends right after. A tray application runs for weeks and pages
    // write lines at will, so the start-up limit holds while running too.
    const std::filesystem::path log = *dir / DIAG_LOG_FILE;
    const auto size = append_line(app, log, log_line(message, before));
    if (!size) return false;
    if (*size <= DIAG_TRIM_ABOVE_BYTES) return true;
    if (const auto why = trim_log(log); why && first_untrimmable(app))
        (void)append_line(app, log, log_line(untrimmable_line(*why)));
    return true;
}

}  // namespace

void diag_log(const window_shell::WindowShell& app, std::string_view message) {
    (void)write_line(app, message, {});
}

bool diag_log_written(const window_shell::WindowShell& app, std::string_view message) {
    return write_line(app, message, {});
}

// Runs before any other thread writes to the log, so it needs no lock.
void diag_log_start(window_shell::WindowShell& app) {
    std::optional<std::string> untrimmed;
    bool open_line = false;
    if (const auto dir = app.data_dir()) {
        untrimmed = trim_log(*dir / DIAG_LOG_FILE);
        open_line = ends_inside_a_line(*dir / DIAG_LOG_FILE);
    }
    // The banner begins a line of its own, whatever the old log ends with.
    (void)write_line(app, START_BANNER, open_line ? "\n" : "");
    if (untrimmed && first_untrimmable(app)) diag_log(app, untrimmable_line(*untrimmed));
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
