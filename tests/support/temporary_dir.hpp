#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

namespace tavlin::testing {

// A fresh directory under the system's temporary directory for one test (a
// data directory, a data home, a folder of files to drop), removed with
// everything in it at the end. One that cannot be made ends the case with
// an exception rather than let it write somewhere else.
class TemporaryDataDir {
public:
    TemporaryDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a directory " + pattern);
        path_ = pattern;
    }
    ~TemporaryDataDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryDataDir(const TemporaryDataDir&) = delete;
    TemporaryDataDir& operator=(const TemporaryDataDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Every byte of a file; empty when it cannot be read.
inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace tavlin::testing
