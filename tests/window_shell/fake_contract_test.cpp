#include "window_shell/fake/fake_shell.hpp"

#include <memory>

#include "window_shell_contract.hpp"

namespace tavlin::window_shell::contract {
namespace {

// Drives the fake's main loop and virtual clock.
class FakeDriver : public ShellDriver {
public:
    WindowShell& shell() override { return *shell_; }
    void run_pending() override { shell_->run_posted(); }
    // Once the shell is gone there is no loop left to run.
    void let_time_pass(std::chrono::milliseconds duration) override {
        if (shell_) shell_->advance_clock(duration);
    }
    std::vector<std::string> marks_in_page(const std::string& webview_label) override {
        return marks_from_scripts(shell_->evaluated_scripts(webview_label));
    }
    void destroy_shell() override { shell_.reset(); }
    bool answer_dialog(DialogAnswer answer) override { return shell_->answer_dialog(answer); }

private:
    std::unique_ptr<FakeShell> shell_ = std::make_unique<FakeShell>();
};

INSTANTIATE_TEST_SUITE_P(Fake, WindowShellContract,
                         ::testing::Values(ShellBackend{"fake", [] { return std::make_unique<FakeDriver>(); }}),
                         backend_name);

}  // namespace
}  // namespace tavlin::window_shell::contract
