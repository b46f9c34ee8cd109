/*
 * Turns a dropped path into the bytes and description the page rebuilds a File from. The path is
 * judged by stat before anything is opened, judged again by the opened file's size, and then read
 * in growing chunks that stop one byte past the limit. descriptions_json writes those descriptions
 * as the array the page reads, with name and type quoted by js_string.
 */
#include "pages/drop_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/js_string.hpp"
#include "common/white_space.hpp"
#include "pages/drop_bridge.hpp"

namespace tavlin::pages {
// For example "docs/a.txt" gives "a.txt", while "docs/" leaves an empty name and gives "file". A
// name whose bytes are not UTF-8 is made text by utf8_lossy rather than refused.
std::string drop_file_name(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return "file";
    return utf8_lossy(name);
}

// An empty list gives "[]", and a comma goes only between objects. The modification time is
// written as a bare integer.
std::string descriptions_json(const std::vector<DropFileDescription>& files) {
    std::string json = "[";
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (i > 0) json += ',';
        json += "{\"lastModified\":" + std::to_string(files[i].last_modified_ms) + ",\"name\":" +
                js_string(files[i].name) + ",\"type\":" + js_string(files[i].type) + "}";
    }
    json += ']';
    return json;
}

std::optional<std::uint64_t> regular_file_size(const std::string& path) {
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file passes. A negative size is refused
    // before the cast below could turn it into a huge unsigned one.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

std::optional<OpenedDropFile> open_drop_file(const std::string& path, std::uint64_t limit) {
    const auto size = regular_file_size(path);
    if (!size || *size > limit) return std::nullopt;
    // Judged again once open: a pipe swapped into the file's place since is
    // neither waited on nor read.
    RegularFileOpen opened = open_regular_file(path, O_RDONLY);
    // This size comes from the opened file, so a file that grew past the limit between the two
    // checks is refused here.
    if (!opened.file || opened.size > limit) return std::nullopt;
    return OpenedDropFile{std::move(opened.file), opened.size, opened.modified_ms};
}

std::optional<DropFile> read_drop_file(const std::string& path, std::uint64_t limit) {
    auto opened = open_drop_file(path, limit);
    if (!opened) return std::nullopt;
    const int fd = opened->handle.get();
    DropFile file;
    // With one byte beyond the expected size, a file that kept its size ends on a read of 0
    // without a resize. A file that grew fills that byte, which tells it apart.
    file.bytes.resize(static_cast<std::size_t>(opened->size) + 1);
    std::size_t filled = 0;
    // One byte more than the limit tells a file that grew past it.
    const std::size_t most = static_cast<std::size_t>(limit) + 1;
    for (;;) {
        if (filled == file.bytes.size()) {
            // The buffer is already at limit + 1 bytes, so reading stops here and the check after
            // the loop refuses the file.
            if (filled >= most) break;
            // The buffer grows by half of what it holds, and by at least 64 KiB, capped at limit +
            // 1. For example, with 1,000 bytes filled and a limit of 10,000, it grows to 10,001.
            file.bytes.resize(std::min(most, filled + std::max<std::size_t>(filled / 2, 65'536)));
        }
        const ssize_t got = ::read(fd, file.bytes.data() + filled, file.bytes.size() - filled);
        // A read interrupted by a signal is retried, not treated as a failure.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    // A file that shrank is kept at what was read, and one that grew past the limit is refused.
    if (filled > limit) return std::nullopt;
    file.bytes.resize(filled);

    file.description.last_modified_ms = opened->last_modified_ms;
    file.description.name = drop_file_name(path);
    file.description.type = drop_bridge_mime(path);
    return file;
}

}  // namespace tavlin::pages
