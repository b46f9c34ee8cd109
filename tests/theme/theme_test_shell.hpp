#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/app_state.hpp"
#include "shell/diag_log.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::theme::testing {

// A data directory of its own for one test, removed afterwards.
class DataDir {
public:
    DataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavlin-theme-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~DataDir() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    DataDir(const DataDir&) = delete;
    DataDir& operator=(const DataDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A fake application with a data directory of its own, and the windows and
// states the theme engine paints and reads.
class ThemeTestShell {
public:
    ThemeTestShell() : shell(options(data_dir)) {}

    static window_shell::FakeShell::Options options(const DataDir& dir) {
        window_shell::FakeShell::Options options;
        options.data_dir = dir.path();
        return options;
    }

    void register_theme(const std::string& id) {
        auto state = std::make_shared<ThemeState>();
        state->name = id;
        shell.states().register_state(state);
    }
    void register_mode(std::optional<std::string> mode) {
        auto state = std::make_shared<ChromeState>();
        state->mode = std::move(mode);
        shell.states().register_state(state);
    }
    void build_window(const std::string& label) {
        window_shell::WindowSpec spec;
        spec.title = label;
        spec.inner_size = {800, 600};
        spec.webview.label = label;
        spec.webview.url = "about:blank";
        (void)shell.build_window(std::move(spec));
    }
    void add_slack_pane() {
        window_shell::WebViewSpec spec;
        spec.label = "pane-slack";
        spec.url = "about:blank";
        (void)shell.add_child_webview("main", std::move(spec), {72, 0}, {400, 600});
    }

    // The messages of the diagnostics log, without their time prefix.
    std::vector<std::string> log() const {
        std::vector<std::string> messages;
        std::ifstream file(data_dir.path() / DIAG_LOG_FILE);
        for (std::string line; std::getline(file, line);) {
            const auto prefix_end = line.find("] ");
            messages.push_back(prefix_end == std::string::npos ? line : line.substr(prefix_end + 2));
        }
        return messages;
    }

    DataDir data_dir;
    window_shell::FakeShell shell;
};

}  // namespace tavlin::theme::testing
