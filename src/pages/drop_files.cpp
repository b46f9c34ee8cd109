#include "pages/drop_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/js_string.hpp"
#include "pages/drop_bridge.hpp"

namespace tavlin::pages {
namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of bytes, or 0 and in
// bad the length of the maximal invalid part to replace.
std::size_t valid_sequence(std::string_view bytes, std::size_t& bad) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    bad = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return 0;
        const unsigned char next = at(i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max) return 0;
        bad = i + 1;
    }
    return length;
}

void close_fd(int fd) {
    while (::close(fd) != 0 && errno == EINTR) {
    }
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t bad = 1;
        if (const std::size_t length = valid_sequence(bytes, bad); length > 0) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            text.append(REPLACEMENT);
            bytes.remove_prefix(std::min(bad, bytes.size()));
        }
    }
    return text;
}

bool is_valid_utf8_text(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t bad = 1;
        const std::size_t length = valid_sequence(bytes, bad);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}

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

std::optional<DropFile> read_drop_file(const std::string& path, std::uint64_t limit) {
    // Without O_NONBLOCK a pipe put in the file's place would block here
    // until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<std::uint64_t>(status.st_size) > limit) {
        close_fd(fd);
        return std::nullopt;
    }
    DropFile file;
    file.bytes.resize(static_cast<std::size_t>(status.st_size) + 1);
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
        if (got < 0) {
            close_fd(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    close_fd(fd);
    if (filled > limit) return std::nullopt;
    file.bytes.resize(filled);

    const std::int64_t seconds = status.st_mtim.tv_sec;
    file.description.last_modified_ms =
        seconds < 0 ? 0
                    : static_cast<std::uint64_t>(seconds) * 1000 +
                          static_cast<std::uint64_t>(status.st_mtim.tv_nsec) / 1'000'000;
    file.description.name = drop_file_name(path);
    file.description.type = drop_bridge_mime(path);
    return file;
}

}  // namespace tavlin::pages
