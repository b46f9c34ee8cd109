#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/version.hpp"
#include "temporary_dir.hpp"
#include "window_shell/fake/fake_shell.hpp"

// What the tests of every layer share: a data directory of their own and
// the lines the application logged there.
namespace tavlin::testing {

// A fake application whose data directory is the given one.
inline window_shell::FakeShell::Options with_data_dir(const TemporaryDataDir& dir) {
    window_shell::FakeShell::Options options;
    options.data_dir = dir.path();
    return options;
}

// The log's start banner as the application writes it, for the version of
// the build (the application record's test pins that version's text).
inline std::string start_banner() {
    return "=== tavlin start v" + std::string(VERSION_TEXT) + " ===";
}

// The messages of tavlin-diag.log in the directory, without their
// "[seconds] " prefix.
inline std::vector<std::string> diag_log_messages(const std::filesystem::path& data_dir) {
    std::vector<std::string> messages;
    std::ifstream file(data_dir / "tavlin-diag.log");
    for (std::string line; std::getline(file, line);) {
        const auto prefix_end = line.find("] ");
        messages.push_back(!line.empty() && line.front() == '[' && prefix_end != std::string::npos
                               ? line.substr(prefix_end + 2)
                               : line);
    }
    return messages;
}

// The messages logged in the directory since the mark, which moves to the
// end: a case reads what each step logged.
inline std::vector<std::string> diag_log_messages_since(const std::filesystem::path& data_dir, std::size_t& mark) {
    auto lines = diag_log_messages(data_dir);
    std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(mark, lines.size())),
                                   lines.end());
    mark = lines.size();
    return fresh;
}

}  // namespace tavlin::testing
