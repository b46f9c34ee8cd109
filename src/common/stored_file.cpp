#include "common/stored_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <system_error>
#include <utility>

#include "common/white_space.hpp"

namespace tavlin {
namespace {

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Writes the bytes to `file` (created or truncated) and waits until they
// are on the disk.
bool write_durably(const std::filesystem::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    return written && closed;
}

StoredRead unreadable(std::string why) {
    return {StoredRead::Outcome::Unreadable, {}, std::move(why)};
}

std::string error_text(int error) { return std::generic_category().message(error); }

// Reads a regular file to its end, but never more than max_bytes + 1 bytes:
// one byte past the cap tells a file that grew after it was judged.
StoredRead read_regular(int fd, std::size_t max_bytes) {
    StoredRead read{StoredRead::Outcome::Read, {}, {}};
    char buffer[16384];
    for (;;) {
        const std::size_t room = max_bytes + 1 - read.bytes.size();
        const ssize_t got = ::read(fd, buffer, std::min(sizeof buffer, room));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return unreadable(error_text(errno));
        if (got == 0) return read;
        read.bytes.append(buffer, static_cast<std::size_t>(got));
        if (read.bytes.size() > max_bytes) return unreadable("larger than " + std::to_string(max_bytes) + " bytes");
    }
}

// Closes the descriptor when the read is over, whatever its outcome.
struct ClosesFd {
    int fd;
    ~ClosesFd() { ::close(fd); }
};

}  // namespace

StoredRead read_stored_file(const std::filesystem::path& file, std::size_t max_bytes) {
    // Non-blocking, so that a FIFO without a writer opens at once instead of
    // waiting for one; O_NOCTTY, so that a terminal never becomes ours.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {};
        return unreadable(error_text(errno));
    }
    const ClosesFd closes{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) return unreadable(error_text(errno));
    if (!S_ISREG(status.st_mode)) return unreadable("not a regular file");
    if (static_cast<std::uintmax_t>(status.st_size) > max_bytes)
        return unreadable("larger than " + std::to_string(max_bytes) + " bytes");
    // A regular file on a network or FUSE file system may honour the flag
    // and answer EAGAIN; from here on reads may wait.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return unreadable(error_text(errno));
    return read_regular(fd, max_bytes);
}

std::string unreadable_line(const std::filesystem::path& file, const StoredRead& read) {
    return file.filename().string() + " unreadable: " + read.why;
}


void rename_in_place(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    std::filesystem::rename(from, to, error);
}

std::filesystem::path pending_file(const std::filesystem::path& target) {
    std::filesystem::path pending = target;
    pending += ".tmp";
    return pending;
}

bool replace_file(const std::filesystem::path& target, std::string_view bytes, const RenameStep& rename) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    const std::filesystem::path pending = pending_file(target);
    if (!write_durably(pending, bytes)) {
        std::filesystem::remove(pending, error);
        return false;
    }
    rename(pending, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(pending, ignored);
        return false;
    }
    return true;
}

std::string trim_unicode_white_space(std::string_view text) {
    if (!is_valid_utf8(text)) return {};
    return std::string(trim_white_space(text));
}

std::string trimmed_text(const StoredRead& read) {
    return read.read() ? trim_unicode_white_space(read.bytes) : std::string();
}

std::string read_trimmed_text(const std::filesystem::path& file, std::size_t max_bytes) {
    return trimmed_text(read_stored_file(file, max_bytes));
}

}  // namespace tavlin
