#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/stored_file.hpp"

// Reading a dropped file for the drop bridge, and the description the page
// rebuilds it from.
namespace tavlin::pages {

// The last component of the path as text; "file" when it has none (an
// empty path, a root, a path ending in a slash, "." or ".."). Pure.
std::string drop_file_name(std::string_view path);

// What the page builds a File from.
struct DropFileDescription {
    std::uint64_t last_modified_ms = 0;
    std::string name;
    std::string type;
};

// The descriptions as one compact JSON array with the keys in the order
// lastModified, name, type. Pure.
std::string descriptions_json(const std::vector<DropFileDescription>& files);

struct DropFile {
    DropFileDescription description;
    std::string bytes;
};

// The size of a dropped path when it is a regular file (symbolic links
// followed); none for anything else, which is never opened: a device or a
// pipe may act on being opened. Any thread.
std::optional<std::uint64_t> regular_file_size(const std::string& path);

struct OpenedDropFile {
    FileDescriptor handle;
    std::uint64_t size = 0;
    std::uint64_t last_modified_ms = 0;
};

// Opens a dropped path for reading when it is a regular file of at most
// limit bytes, in blocking mode; none otherwise. The first step of
// read_drop_file. Any thread.
std::optional<OpenedDropFile> open_drop_file(const std::string& path, std::uint64_t limit);

// Reads a dropped file, following symbolic links, when it is a regular
// file of at most limit bytes; none otherwise (missing, unreadable, a
// folder, a device, a pipe, or larger). What is not a regular file is
// never opened; the file is opened without blocking and judged by the
// opened file's own status, then read blocking (a network or FUSE file
// may not have its bytes at once), and never more than limit + 1 bytes are
// read, so a file that is swapped or grows after a check cannot stall or
// swell the reader. Any thread.
std::optional<DropFile> read_drop_file(const std::string& path, std::uint64_t limit);

}  // namespace tavlin::pages
