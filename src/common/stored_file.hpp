#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

// Small files that hold the user's choices (the theme, the colour mode, the
// pinned channels): written whole or not at all, read back trimmed. Any
// thread, but each file must have a single writer at a time (the main
// thread writes them all).
namespace tavlin {

// Renames `from` over `to` in one step; the default is
// std::filesystem::rename. Tests put a failing step in its place.
using RenameStep = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                      std::error_code& error)>;

void rename_in_place(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error);

// The temporary file beside `target` that a write goes through.
std::filesystem::path pending_file(const std::filesystem::path& target);

// Replaces the file's content with exactly `bytes`, creating its directory
// with all missing ancestors first. The bytes go to a temporary file in
// the same directory, reach the disk, and only then take the file's name,
// so an interrupted write leaves the previous content whole. Answers
// whether the file now holds the bytes; callers may ignore it.
bool replace_file(const std::filesystem::path& target, std::string_view bytes,
                  const RenameStep& rename = rename_in_place);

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
