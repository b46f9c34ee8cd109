#include "common/stored_file.hpp"

#include <fcntl.h>
#include <sys/file.h>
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

// mkostemps fills these many places with ASCII letters and digits.
constexpr std::size_t PENDING_SUFFIX_LENGTH = 6;

bool is_ascii_alphanumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

StoredRead unreadable(std::string why) {
    return {StoredRead::Outcome::Unreadable, {}, std::move(why)};
}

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

}  // namespace

bool write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileDescriptor::~FileDescriptor() { close(); }

bool FileDescriptor::close() {
    if (fd_ < 0) return true;
    return ::close(std::exchange(fd_, -1)) == 0;
}

std::string error_text(int error) { return std::generic_category().message(error); }

RegularFileOpen open_regular_file(const std::filesystem::path& file, int flags) {
    RegularFileOpen opened;
    // O_NONBLOCK, so that a FIFO never waits for its other end; O_NOCTTY,
    // so that a terminal never becomes ours.
    opened.file = FileDescriptor(::open(file.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
    const auto fail = [&](int error, std::string why) {
        opened.file.close();
        opened.error = error;
        opened.why = std::move(why);
        return std::move(opened);
    };
    if (!opened.file) return fail(errno, error_text(errno));
    struct stat status {};
    if (::fstat(opened.file.get(), &status) != 0) return fail(errno, error_text(errno));
    if (!S_ISREG(status.st_mode)) return fail(0, "not a regular file");
    opened.size = static_cast<std::uintmax_t>(status.st_size);
    const std::int64_t seconds = status.st_mtim.tv_sec;
    opened.modified_ms = seconds < 0 ? 0
                                     : static_cast<std::uint64_t>(seconds) * 1000 +
                                           static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 1'000'000;
    // A regular file on a network or FUSE file system may honour the flag
    // and answer EAGAIN; from here on reads and writes may wait.
    const int now = ::fcntl(opened.file.get(), F_GETFL);
    if (now < 0 || ::fcntl(opened.file.get(), F_SETFL, now & ~O_NONBLOCK) != 0) return fail(errno, error_text(errno));
    return opened;
}

StoredRead read_stored_file(const std::filesystem::path& file, std::size_t max_bytes) {
    const RegularFileOpen opened = open_regular_file(file, O_RDONLY);
    if (!opened.file) {
        if (opened.error == ENOENT) return {};
        return unreadable(opened.why);
    }
    if (opened.size > max_bytes) return unreadable("larger than " + std::to_string(max_bytes) + " bytes");
    return read_regular(opened.file.get(), max_bytes);
}

std::string unreadable_line(const std::filesystem::path& file, const StoredRead& read) {
    return file.filename().string() + " unreadable: " + read.why;
}


void rename_in_place(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    std::filesystem::rename(from, to, error);
}

bool replace_file(const std::filesystem::path& target, std::string_view bytes, const RenameStep& rename,
                  Durability durability) {
    std::error_code error;
    std::filesystem::create_directories(target.parent_path(), error);
    // mkostemps picks a name no file has and creates it with O_EXCL, which
    // neither opens what is there nor follows a link; a writer in another
    // process gets a name of its own.
    std::string name = target.string() + "." + std::string(PENDING_SUFFIX_LENGTH, 'X') + std::string(PENDING_MARK);
    FileDescriptor pending(::mkostemps(name.data(), static_cast<int>(PENDING_MARK.size()), O_CLOEXEC | O_NOFOLLOW));
    if (!pending) return false;
    // Only a sweep that took this file for a leftover could hold it already:
    // never wait for it. Where the file system has no such locks the sweep
    // cannot ask for one either, and its age tests alone keep the save safe.
    (void)::flock(pending.get(), LOCK_EX | LOCK_NB);
    // The lock lasts while any descriptor of this open file does: a second
    // one keeps it through the rename, while the first is closed before it
    // so that a write error reported at close still stops the save.
    const FileDescriptor held(::fcntl(pending.get(), F_DUPFD_CLOEXEC, 0));
    const bool written =
        write_all(pending.get(), bytes) && (durability == Durability::Unsynced || ::fsync(pending.get()) == 0);
    if (pending.close() && written) {
        rename(name, target, error);
        if (!error) return true;
    }
    ::unlink(name.c_str());
    return false;
}

bool is_pending_name(std::string_view name, std::string_view stored) {
    if (stored.empty() || name.size() != stored.size() + 1 + PENDING_SUFFIX_LENGTH + PENDING_MARK.size()) return false;
    if (!name.starts_with(stored) || name[stored.size()] != '.' || !name.ends_with(PENDING_MARK)) return false;
    const std::string_view suffix = name.substr(stored.size() + 1, PENDING_SUFFIX_LENGTH);
    return std::all_of(suffix.begin(), suffix.end(), is_ascii_alphanumeric);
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
