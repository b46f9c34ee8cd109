#include "common/leftover_pending_files.hpp"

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

}  // namespace

LeftoverSweep remove_leftover_pending_files(const std::filesystem::path& dir,
                                            std::initializer_list<std::string_view> stored,
                                            std::chrono::system_clock::time_point now) {
    LeftoverSweep sweep;
    std::error_code error;
    std::filesystem::directory_iterator entries(dir, error);
    if (error) return sweep;
    for (; entries != std::filesystem::directory_iterator(); entries.increment(error)) {
        const std::filesystem::path& file = entries->path();
        if (!pending_of_any(file.filename().native(), stored)) continue;
        // The name itself, never what a link leads to.
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
        if (now - modified_at(status) <= LEFTOVER_PENDING_AGE) continue;
        if (::unlink(file.c_str()) == 0) {
            ++sweep.removed;
        } else if (errno != ENOENT) {
            if (sweep.not_removed++ == 0) sweep.why = error_text(errno);
        }
    }
    return sweep;
}

void remove_leftover_pending_files(const window_shell::WindowShell& app,
                                   std::initializer_list<std::string_view> stored) {
    const auto dir = app.data_dir();
    if (!dir) return;
    const LeftoverSweep sweep = remove_leftover_pending_files(*dir, stored, std::chrono::system_clock::now());
    if (sweep.removed > 0)
        diag_log_after_start(app, "removed " + std::to_string(sweep.removed) + " leftover pending file(s)");
    if (sweep.not_removed > 0)
        diag_log_after_start(app, "could not remove " + std::to_string(sweep.not_removed) +
                                      " leftover pending file(s): " + sweep.why);
}

}  // namespace tavlin
