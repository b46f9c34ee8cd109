#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Reads a dropped file, following symbolic links, when it is a regular
// file of at most limit bytes; none otherwise (missing, unreadable, a
// folder, a device, a pipe, or larger). The file is opened without
// blocking and judged by the opened file's own status, and never more than
// limit + 1 bytes are read, so a file that is swapped or grows after a
// check cannot stall or swell the reader. Any thread.
std::optional<DropFile> read_drop_file(const std::string& path, std::uint64_t limit);

}  // namespace tavlin::pages
