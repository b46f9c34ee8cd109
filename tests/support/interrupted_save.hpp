#pragma once

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include "common/stored_file.hpp"

// Saves of another instance caught on their way, made by replace_file
// itself in a child process: one killed in its last step before the rename
// (what a crash or a kill leaves behind), and one held there (a save whose
// disk keeps it waiting). Call them while the test process runs no other
// thread.
namespace tavlin::testing {

namespace detail {

// Everything the pipe brings until its writer closes it.
inline std::string read_to_end(int fd) {
    std::string got;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace detail

// Saves `bytes` to `target` in a child that is killed (SIGKILL) before its
// rename; answers the name of the pending file it left, or empty when the
// save went otherwise.
inline std::string pending_file_of_a_killed_save(const std::filesystem::path& target, std::string_view bytes) {
    int names[2];
    if (::pipe(names) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(names[0]);
        const RenameStep killed = [&](const std::filesystem::path& from, const std::filesystem::path&,
                                      std::error_code&) {
            write_all(names[1], from.filename().string());
            ::kill(::getpid(), SIGKILL);
        };
        replace_file(target, bytes, killed);
        ::_exit(1);
    }
    ::close(names[1]);
    std::string name = child > 0 ? detail::read_to_end(names[0]) : std::string();
    ::close(names[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        return {};
    return name;
}

// A save of `bytes` to `target` in a child, held in its last step before
// the rename (its pending file made, written and locked) until finish() or
// kill(); the object's end kills it if neither came.
class HeldSave {
public:
    HeldSave(const std::filesystem::path& target, std::string bytes) {
        int names[2];
        int go[2];
        if (::pipe(names) != 0) return;
        if (::pipe(go) != 0) {
            ::close(names[0]);
            ::close(names[1]);
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            ::close(names[0]);
            ::close(go[1]);
            const RenameStep held = [&](const std::filesystem::path& from, const std::filesystem::path& to,
                                        std::error_code& error) {
                write_all(names[1], from.filename().string());
                ::close(names[1]);
                char word = 0;
                while (::read(go[0], &word, 1) < 0 && errno == EINTR) {}
                if (word == 'r') {
                    rename_in_place(from, to, error);
                } else {
                    error = std::make_error_code(std::errc::interrupted);
                }
            };
            ::_exit(replace_file(target, bytes, held) ? 0 : 1);
        }
        ::close(names[1]);
        ::close(go[0]);
        go_ = go[1];
        if (child_ > 0) pending_ = detail::read_to_end(names[0]);
        ::close(names[0]);
    }
    ~HeldSave() { kill(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    // The name of the pending file the save holds; empty when it did not
    // get that far.
    const std::string& pending() const { return pending_; }

    // Lets the save go on to its rename; answers whether it then put its
    // bytes in place.
    bool finish() {
        if (child_ <= 0) return false;
        const bool told = write_all(go_, "r");
        return end(told) == 0;
    }

    // Kills the save where it is, as a crash would: its pending file stays.
    void kill() {
        if (child_ <= 0) return;
        ::kill(child_, SIGKILL);
        end(true);
    }

private:
    // Waits for the child; answers its exit status, or -1.
    int end(bool told) {
        ::close(go_);
        go_ = -1;
        int status = 0;
        const bool waited = ::waitpid(child_, &status, 0) == child_;
        child_ = -1;
        return told && waited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t child_ = -1;
    int go_ = -1;
    std::string pending_;
};

}  // namespace tavlin::testing
