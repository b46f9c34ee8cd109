#include "pages/drop_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/js_string.hpp"
#include "common/white_space.hpp"
#include "pages/drop_bridge.hpp"

namespace tavlin::pages {
namespace {

void close_fd(int fd) {
    while (::close(fd) != 0 && errno == EINTR) {
    }
}

}  // namespace

std::string drop_file_name(std::string_view path) {
    const auto slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return "file";
    return utf8_lossy(name);
}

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
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

FileHandle::~FileHandle() {
    if (fd_ >= 0) close_fd(fd_);
}

std::optional<OpenedDropFile> open_drop_file(const std::string& path, std::uint64_t limit) {
    const auto size = regular_file_size(path);
    if (!size || *size > limit) return std::nullopt;
    // Without O_NONBLOCK a pipe swapped into the file's place since would
    // block here until a writer came.
    FileHandle handle(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (handle.fd() < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(handle.fd(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uint64_t>(status.st_size) > limit)
        return std::nullopt;
    // A regular file now: read it blocking, or a slow one (network, FUSE)
    // fails with EAGAIN.
    const int flags = ::fcntl(handle.fd(), F_GETFL);
    if (flags < 0 || ::fcntl(handle.fd(), F_SETFL, flags & ~O_NONBLOCK) != 0) return std::nullopt;
    const std::int64_t seconds = status.st_mtim.tv_sec;
    const std::uint64_t modified =
        seconds < 0 ? 0
                    : static_cast<std::uint64_t>(seconds) * 1000 +
                          static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 1'000'000;
    return OpenedDropFile{std::move(handle), static_cast<std::uint64_t>(status.st_size), modified};
}

std::optional<DropFile> read_drop_file(const std::string& path, std::uint64_t limit) {
    auto opened = open_drop_file(path, limit);
    if (!opened) return std::nullopt;
    const int fd = opened->handle.fd();
    DropFile file;
    file.bytes.resize(static_cast<std::size_t>(opened->size) + 1);
    std::size_t filled = 0;
    // One byte more than the limit tells a file that grew past it.
    const std::size_t most = static_cast<std::size_t>(limit) + 1;
    for (;;) {
        if (filled == file.bytes.size()) {
            if (filled >= most) break;
            file.bytes.resize(std::min(most, filled + std::max<std::size_t>(filled / 2, 65'536)));
        }
        const ssize_t got = ::read(fd, file.bytes.data() + filled, file.bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > limit) return std::nullopt;
    file.bytes.resize(filled);

    file.description.last_modified_ms = opened->last_modified_ms;
    file.description.name = drop_file_name(path);
    file.description.type = drop_bridge_mime(path);
    return file;
}

}  // namespace tavlin::pages
