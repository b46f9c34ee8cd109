#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell_test_support.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::theme::testing {

using DataDir = tavlin::testing::TemporaryDataDir;

// A fake application with a data directory of its own, and the windows and
// states the theme engine paints and reads. Each one starts as a fresh
// application does: no Slack page has reported its darkness yet.
class ThemeTestShell {
public:
    ThemeTestShell() : shell(tavlin::testing::with_data_dir(data_dir)) {}

    ThemeRuntime& state() { return theme_runtime(shell); }

    void register_theme(const std::string& id) {
        auto state = std::make_shared<ThemeState>();
        state->name = id;
        shell.states().register_state(state);
    }
    void register_mode(std::optional<std::string> mode) {
        auto state = std::make_shared<ChromeState>();
        // The mode as a page or the stored file would give it.
        state->mode = mode ? mode_from_word(*mode) : std::nullopt;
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

    std::vector<std::string> log() const { return tavlin::testing::diag_log_messages(data_dir.path()); }

    DataDir data_dir;
    window_shell::FakeShell shell;
};

}  // namespace tavlin::theme::testing
