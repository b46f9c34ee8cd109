#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "shell_test_support.hpp"
#include "pages/pages_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

// A fake application with a data directory, a 1280 × 800 main window and a
// folder for files to drop.
namespace tavlin::pages::testing {

class PageIntegrationTest : public ::testing::Test {
protected:
    PageIntegrationTest() : PageIntegrationTest(window_shell::FakeShell::Options{}) {}
    // A shell of the given options, with the data directory.
    explicit PageIntegrationTest(window_shell::FakeShell::Options options) : app(with_dir(std::move(options), dir)) {
        files = dir.path() / "files";
        std::filesystem::create_directories(files);
    }
    static window_shell::FakeShell::Options with_dir(window_shell::FakeShell::Options options,
                                                     const tavlin::testing::TemporaryDataDir& dir) {
        options.data_dir = dir.path();
        return options;
    }

    void build_main(double scale = 1.0) {
        window_shell::WindowSpec spec;
        spec.title = "main";
        spec.inner_size = {1280, 800};
        spec.webview.label = "main";
        ASSERT_TRUE(app.build_window(std::move(spec)).ok());
        app.set_scale_factor("main", scale);
    }
    void add_pane(const std::string& label, window_shell::LogicalPoint at, window_shell::LogicalSize size) {
        window_shell::WebViewSpec spec;
        spec.label = label;
        ASSERT_TRUE(app.add_child_webview("main", std::move(spec), at, size).ok());
    }
    std::string file(const std::string& name, std::size_t size = 0) {
        const auto path = files / name;
        std::ofstream(path, std::ios::binary) << std::string(size, 'x');
        return path.string();
    }
    std::vector<std::string> logged() const { return tavlin::testing::diag_log_messages(dir.path()); }
    // Plays the main loop until the delivery workers have ended, then
    // tells whether a line starts with prefix.
    bool wait_for_line(const std::string& prefix) {
        EXPECT_TRUE(app.wait_for_workers());
        for (const auto& line : logged())
            if (line.starts_with(prefix)) return true;
        return false;
    }

    tavlin::testing::TemporaryDataDir dir;
    window_shell::FakeShell app;
    std::filesystem::path files;
};

}  // namespace tavlin::pages::testing
