/*
 * Runs the shared window-shell contract against the fake shell. FakeDriver owns a FakeShell and
 * maps each driver step onto the fake's test API: running posted tasks, advancing its virtual
 * clock, answering dialogs and sending page messages. Page-call admission and command handling go
 * through two members that the tests can replace after the shell is built, so one fake serves
 * every contract test.
 */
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
        // After destroy_shell this does nothing, since there is no shell left to advance.
        if (shell_) shell_->advance_clock(duration);
    }
    std::vector<std::string> marks_in_page(const std::string& webview_label) override {
        return marks_from_scripts(shell_->evaluated_scripts(webview_label));
    }
    // Resetting the pointer destroys the FakeShell, which stops and joins the workers it started.
    void destroy_shell() override { shell_.reset(); }
    bool answer_dialog(DialogAnswer answer) override { return shell_->answer_dialog(answer); }
    void set_page_call_handling(AdmissionCheck admits, CommandHook hook) override {
        admits_ = std::move(admits);
        hook_ = std::move(hook);
    }
    // The page's script hands its call to the fake's transport as the
    // engine would: the arguments written as JSON, or the bytes.
    std::optional<std::string> shown_notice(const std::string& window_label) override {
        return shell_->shown_notice(window_label);
    }
    void close_notice(const std::string& window_label) override { shell_->close_notice(window_label); }
    std::string call_from_page(const std::string& webview_label, const PageCallSpec& call) override {
        PageMessage message;
        message.command = call.command;
        std::string body;
        // Without JSON the body is zero_bytes NUL characters marked as bytes, so a size of 16 MiB
        // + 1 arrives as exactly that many bytes.
        if (call.json) {
            body = *call.json;
        } else {
            message.body_kind = PageMessage::Body::Bytes;
            body.assign(call.zero_bytes, '\0');
        }
        message.body = body;
        const auto answer = shell_->page_message(webview_label, message);
        // The answer becomes one string the contract compares directly: resolve(nullptr) gives
        // "resolved null", resolve("first") gives "resolved \"first\"", and a refusal is "rejected
        // " plus its error.
        return answer.resolved ? "resolved " + answer.value.dump() : "rejected " + answer.error;
    }

private:
    FakeShell::Options options() {
        FakeShell::Options options;
        // Both lambdas capture this and read admits_ and hook_ on every call, so
        // set_page_call_handling takes effect on a shell already built; while either is empty,
        // admission refuses the call or the command counts as unhandled.
        options.admits = [this](std::string_view command, std::string_view window, std::string_view url) {
            return admits_ && admits_(command, window, url);
        };
        options.on_command = [this](CommandCall& call) { return hook_ && hook_(call); };
        return options;
    }

    AdmissionCheck admits_;
    CommandHook hook_;
    // Declared after admits_ and hook_, so both are constructed before options() builds the shell
    // that calls into them.
    std::unique_ptr<FakeShell> shell_ = std::make_unique<FakeShell>(options());
};

// Registers the contract under the name "fake"; the factory makes a new FakeDriver each time it is
// called.
INSTANTIATE_TEST_SUITE_P(Fake, WindowShellContract,
                         ::testing::Values(ShellBackend{"fake", [] { return std::make_unique<FakeDriver>(); }}),
                         backend_name);

}  // namespace
}  // namespace tavlin::window_shell::contract
