#include "common/leftover_pending_files.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/diag_log.hpp"
#include "common/stored_file.hpp"

namespace tavlin {
namespace {

std::chrono::system_clock::time_point modified_at(const struct stat& status) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(status.st_mtim.tv_sec) + std::chrono::nanoseconds(status.st_mtim.tv_nsec)));
}

bool pending_of_any(std::string_view name, std::initializer_list<std::string_view> stored) {
    return std::any_of(stored.begin(), stored.end(),
                       [name](std::string_view file) { return is_pending_name(name, file); });
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

enum class Verdict { Removed, Kept, Failed };

struct Outcome {
    Verdict verdict;
    int error = 0;  // Failed: the system's error number
};

// Removes one candidate the sweep saw as `seen` (its name's own status),
// `age` old, unless a save holds it.
Outcome remove_unless_held(const std::filesystem::path& file, const struct stat& seen,
                           std::chrono::system_clock::duration age, LockCall lock) {
    // No link is followed and a FIFO put in its place meanwhile cannot hold
    // the open; whatever is opened must be the file that was judged.
    const FileDescriptor opened(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!opened) {
        if (errno == ENOENT || errno == ELOOP) return {Verdict::Kept};
        return {Verdict::Failed, errno};
    }
    struct stat status {};
    if (::fstat(opened.get(), &status) != 0 || !same_file(status, seen)) return {Verdict::Kept};
    // A save in progress, in this instance or another, holds its pending
    // file locked until the rename, however long the disk keeps it. Where
    // the lock cannot be asked at all, a lock the saver took (or could not
    // take) cannot be seen either: only a pending file too old to be a
    // save's goes.
    if (lock(opened.get(), LOCK_SH | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return {Verdict::Kept};
        if (age < UNLOCKABLE_PENDING_AGE) return {Verdict::Kept};
    }
    // No save holds the file now, and none will: its name may have gone
    // meanwhile, but cannot have become a new save's file.
    struct stat named {};
    if (::lstat(file.c_str(), &named) != 0 || !same_file(named, seen)) return {Verdict::Kept};
    if (::unlink(file.c_str()) == 0) return {Verdict::Removed};
    if (errno == ENOENT) return {Verdict::Kept};
    return {Verdict::Failed, errno};
}

}  // namespace

LeftoverSweep remove_leftover_pending_files(const std::filesystem::path& dir,
                                            std::initializer_list<std::string_view> stored,
                                            std::chrono::system_clock::time_point now, LockCall lock) {
    LeftoverSweep sweep;
    std::error_code error;
    std::filesystem::directory_iterator entries(dir, error);
    if (error) return sweep;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& file = entries->path();
        const std::string name = file.filename().string();
        if (!pending_of_any(name, stored)) continue;
        // The name itself, never what a link leads to.
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        const auto age = now - modified_at(status);
        if (age < LEFTOVER_PENDING_AGE) continue;
        const Outcome outcome = remove_unless_held(file, status, age, lock);
        switch (outcome.verdict) {
            case Verdict::Removed: sweep.removed.push_back(name); break;
            case Verdict::Kept: break;
            case Verdict::Failed:
                if (sweep.not_removed++ == 0) sweep.why = error_text(outcome.error);
                break;
        }
    }
    // The folder's order is the file system's; the log's is fixed.
    std::sort(sweep.removed.begin(), sweep.removed.end());
    return sweep;
}

std::string removed_leftovers_line(const std::vector<std::string>& removed) {
    std::string line = "removed " + std::to_string(removed.size()) + " leftover pending file(s): ";
    const std::size_t named = std::min(removed.size(), LEFTOVER_NAMES_LOGGED);
    for (std::size_t i = 0; i < named; ++i) {
        if (i > 0) line += ", ";
        line += removed[i];
    }
    if (removed.size() > named) line += ", and " + std::to_string(removed.size() - named) + " more";
    return line;
}

void remove_leftover_pending_files(const window_shell::WindowShell& app,
                                   std::initializer_list<std::string_view> stored) {
    const auto dir = app.data_dir();
    if (!dir) return;
    const LeftoverSweep sweep = remove_leftover_pending_files(*dir, stored, std::chrono::system_clock::now());
    if (!sweep.removed.empty()) diag_log_after_start(app, removed_leftovers_line(sweep.removed));
    if (sweep.not_removed > 0)
        diag_log_after_start(app, "could not remove " + std::to_string(sweep.not_removed) +
                                      " leftover pending file(s): " + sweep.why);
}

}  // namespace tavlin
