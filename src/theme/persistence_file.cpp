/*
 * Replaces files safely and reads them back as trimmed text, for the stored theme and mode
 * choices. A save goes replace_file → pending_file → write_durably → write_all: the bytes go to a
 * ".tmp" sibling, are flushed to disk, and then the caller's RenameStep moves that sibling over
 * the target. rename_in_place is one such step, built on std::filesystem::rename. A read goes
 * read_trimmed_text → read_whole → trim_unicode_white_space → decode_utf8. An unreadable file and
 * one that is not valid UTF-8 both come back as an empty string.
 */
#include "theme/persistence_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <optional>
#include <vector>

namespace tavlin::theme {
namespace {

// One decoded character and where its bytes start.
struct Scalar {
    char32_t value;
    // Byte index of the scalar in the decoded text, so trimming can cut the original bytes without
    // encoding them again.
    std::size_t offset;
};

// Decodes UTF-8 strictly: no overlong forms, no surrogates, nothing above
// U+10FFFF. None when any byte sequence is invalid.
std::optional<std::vector<Scalar>> decode_utf8(std::string_view text) {
    std::vector<Scalar> scalars;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        // The lead byte fixes the sequence length and its payload bits. 0xC0, 0xC1, 0xF5 to 0xFF
        // and stray continuation bytes cannot start a valid sequence, so they fall to the else
        // branch.
        if (lead < 0x80) {
            length = 1, value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut short by the end of the text counts as invalid; the loop never reads past
        // the end.
        if (at + length > text.size()) return std::nullopt;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits. For E2 80 83 the value goes 0x02, then 0x80,
            // then 0x2003, which is_white_space accepts.
            value = (value << 6) | (next & 0x3F);
        }
        // minimum rejects overlong forms: E0 80 80 decodes to 0, which is below 0x800. F4 90 80 80
        // decodes to 0x110000, which is above the limit.
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
        scalars.push_back({value, at});
        at += length;
    }
    return scalars;
}

// The characters with the Unicode White_Space property.
bool is_white_space(char32_t c) {
    // 0x0A and 0x0D fall in the first range, so a file saved with a trailing line feed or CRLF
    // still trims to the bare word.
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// write may take fewer bytes than offered, so the loop advances past what was written. EINTR
// retries the call; any other error fails the whole write.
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
    // O_CLOEXEC keeps the descriptor out of child processes. The 0644 mode is further reduced by
    // the process umask.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // The && means fsync runs only after every byte was written.
    const bool written = write_all(fd, bytes) && ::fsync(fd) == 0;
    // close runs even after a failed write, so the descriptor is released on every path. A failing
    // close also fails the save.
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
        // A signal interruption is retried. A return of 0 is end of file. A directory in the
        // file's place fails here with an error and ends as none.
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

void rename_in_place(const std::filesystem::path& from, const std::filesystem::path& to, std::error_code& error) {
    std::filesystem::rename(from, to, error);
}

// The pending file sits beside the target, for example "theme.txt" gives "theme.txt.tmp". The
// rename therefore stays within one directory.
std::filesystem::path pending_file(const std::filesystem::path& target) {
    std::filesystem::path pending = target;
    pending += ".tmp";
    return pending;
}

bool replace_file(const std::filesystem::path& target, std::string_view bytes, const RenameStep& rename) {
    std::error_code error;
    // The error is not checked here. A missing directory shows up as write_durably failing to open
    // the pending file.
    std::filesystem::create_directories(target.parent_path(), error);
    const std::filesystem::path pending = pending_file(target);
    if (!write_durably(pending, bytes)) {
        std::filesystem::remove(pending, error);
        return false;
    }
    // The target is touched only by this rename. On any failure it keeps its old content, and the
    // leftover pending file is removed.
    rename(pending, target, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(pending, ignored);
        return false;
    }
    return true;
}

// Trims whole scalars, not bytes. For " ab" followed by C2 A0, the scalars start at offsets 0, 1,
// 2 and 3; trimming gives first 1 and last 3, so the result is bytes 1 to 3, "ab".
std::string trim_unicode_white_space(std::string_view text) {
    const std::optional<std::vector<Scalar>> scalars = decode_utf8(text);
    // Invalid UTF-8 gives the same empty result as an unreadable file or one holding only white
    // space.
    if (!scalars) return {};
    std::size_t first = 0;
    std::size_t last = scalars->size();
    while (first < last && is_white_space((*scalars)[first].value)) ++first;
    while (last > first && is_white_space((*scalars)[last - 1].value)) --last;
    if (first == last) return {};
    const std::size_t begin = (*scalars)[first].offset;
    // The end is the offset of the first trailing white-space scalar, or the text's end when
    // nothing trails.
    const std::size_t end = last < scalars->size() ? (*scalars)[last].offset : text.size();
    return std::string(text.substr(begin, end - begin));
}

std::string read_trimmed_text(const std::filesystem::path& file) {
    const std::optional<std::string> bytes = read_whole(file);
    return bytes ? trim_unicode_white_space(*bytes) : std::string();
}

}  // namespace tavlin::theme
