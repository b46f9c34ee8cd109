#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

// Small files that hold the user's choices (the theme, the colour mode, the
// pinned channels): written whole or not at all, read back trimmed. Any
// thread; writers of one file, in this process or another, may overlap.
namespace tavlin {

// Renames `from` over `to` in one step; the default is
// std::filesystem::rename. Tests put a failing step in its place.
using RenameStep = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                      std::error_code& error)>;

void rename_in_place(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// Whether replace_file waits for the bytes to reach the disk before they
// take the file's name. Unsynced is for what needs no durability (the log):
// a crash may then leave the file short, but nothing waits on the disk.
enum class Durability { Synced, Unsynced };

// Replaces the file's content with exactly `bytes`, creating its directory
// with all missing ancestors first. The bytes go to a pending file of its
// own name beside the target ("theme.txt.Ab3xZ9.tavlin-pending", readable
// by the owner only), created exclusively so that nothing already in the
// folder (a leftover, a FIFO, a link, a folder) is ever opened; they reach
// the disk (unless Unsynced) and only then take the file's name. From its
// creation until the rename the pending file is held under an exclusive
// flock, which tells any instance's start-up sweep that the save is in
// progress. An interrupted write leaves the previous content whole, and of
// two overlapping writers one whole value stays. Answers whether the file
// now holds the bytes; callers may ignore it.
bool replace_file(const std::filesystem::path& target, std::string_view bytes,
                  const RenameStep& rename = rename_in_place, Durability durability = Durability::Synced);

// The mark that ends the name of every pending file: no name a user gives
// a copy of a file ends so.
inline constexpr std::string_view PENDING_MARK = ".tavlin-pending";

// Whether `name` is that of a pending file of the file named `stored`, as
// replace_file makes them: the stored name, a dot, six ASCII letters or
// digits and the pending mark ("theme.txt.Ab3xZ9.tavlin-pending"). Pure.
bool is_pending_name(std::string_view name, std::string_view stored);

// An open file descriptor, closed with the object.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor();

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now and answers whether the close succeeded.
    bool close();

private:
    int fd_ = -1;
};

// What opening a file as a regular one gave: the descriptor, the size and
// the time of the last change (milliseconds since the epoch, 0 before it),
// or the system's error number (0 when the file opened but is no regular
// file) with a short reason such as "not a regular file".
struct RegularFileOpen {
    FileDescriptor file;
    std::uintmax_t size = 0;
    std::uint64_t modified_ms = 0;
    int error = 0;
    std::string why;
};

// Opens the file without blocking (a FIFO without a peer opens at once or
// fails instead of waiting) and without a controlling terminal, and keeps
// the descriptor only for a regular file, non-blocking cleared. `flags`
// gives the access mode and any further flag (O_APPEND, O_CREAT,
// O_NOFOLLOW); a file it creates gets mode 0644 under the user's mask.
RegularFileOpen open_regular_file(const std::filesystem::path& file, int flags);

// Writes all the bytes, going on after an interrupted or partial write;
// false at the first error.
bool write_all(int fd, std::string_view bytes);

// The system's text for an error number.
std::string error_text(int error);

// What reading a stored file found. Only a regular file of at most the cap
// is read: a FIFO, a device, a folder or an outsized file in its place
// must neither block nor fill the memory of the reader.
struct StoredRead {
    enum class Outcome { Read, Missing, Unreadable };
    Outcome outcome = Outcome::Missing;
    std::string bytes;  // Read: the file's bytes as they are
    std::string why;    // Unreadable: a short reason, such as "not a regular file"

    bool read() const { return outcome == Outcome::Read; }
    bool unreadable() const { return outcome == Outcome::Unreadable; }
};

// Opens the file without blocking, reads it only when it is a regular file
// and holds at most max_bytes. A file that does not exist is Missing; every
// other failure is Unreadable with its reason. Any thread.
StoredRead read_stored_file(const std::filesystem::path& file, std::size_t max_bytes);

// The diagnostics line for a stored file that could not be read: "{file
// name} unreadable: {why}".
std::string unreadable_line(const std::filesystem::path& file, const StoredRead& read);

// The text of an already read file with Unicode white space removed at both
// ends; empty when it was not read and for bytes that are not valid UTF-8.
std::string trimmed_text(const StoredRead& read);

// The file's text with Unicode white space removed at both ends; empty for
// a missing or unreadable file and for bytes that are not valid UTF-8.
std::string read_trimmed_text(const std::filesystem::path& file, std::size_t max_bytes);

// `text` without Unicode White_Space at either end; empty when `text` is
// not valid UTF-8.
std::string trim_unicode_white_space(std::string_view text);

}  // namespace tavlin
