#include "common/stored_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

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

// The file's bytes; none on any error, a directory in the file's place
// included.
std::optional<std::string> read_whole(const std::filesystem::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    char buffer[4096];
    bool failed = false;
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) failed = true;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (failed) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::string> read_file_bytes(const std::filesystem::path& file) { return read_whole(file); }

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

std::string read_trimmed_text(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = read_whole(file);
    return bytes ? trim_unicode_white_space(*bytes) : std::string();
}

}  // namespace tavlin
