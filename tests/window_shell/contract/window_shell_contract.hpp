#pragma once

// The contract of the WindowShell interface, written against the interface
// alone so that every backend runs the same cases.
//
// To run it for a backend:
//   1. Subclass ShellDriver. shell() gives a fresh shell with no windows;
//      run_pending() runs the main loop until the work already queued (posted
//      tasks, scripts handed to pages, closes in progress) is done;
//      let_time_pass(d) lets d pass on the shell's clock and runs what falls
//      due (a virtual clock for the fake, the real main loop for GTK);
//      marks_in_page(label) tells which mark_script() texts have run in the
//      web view's page, in order (GTK can read back the page global
//      MARKS_GLOBAL; the fake reads its record with marks_from_scripts());
//      destroy_shell() ends the shell, after which only let_time_pass() is
//      called, and runs the main loop the shell used, if any.
//   2. In a test file linked with tavlin_window_shell_contract:
//        INSTANTIATE_TEST_SUITE_P(Fake, WindowShellContract,
//                                 ::testing::Values(ShellBackend{"fake", make_fake_driver}),
//                                 backend_name);
//
// The pages are "about:blank", so no case needs the network.
//
// Positions of dropped files are physical pixels relative to the content
// area of the window that holds the web view, for a side pane too; a
// backend converts them before they reach the handler (GTK: file_drop.hpp).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "window_shell/window_shell.hpp"

namespace tavlin::window_shell::contract {

// A page call as a page's script makes it, for call_from_page.
struct PageCallSpec {
    // The command name; none passes a number instead of a name.
    std::optional<std::string> command;
    // The arguments as JSON text (the page passes the value it parses to),
    // or, when none, a byte body of zero_bytes zero bytes.
    std::optional<std::string> json;
    std::size_t zero_bytes = 0;
};

class ShellDriver {
public:
    virtual ~ShellDriver() = default;
    virtual WindowShell& shell() = 0;
    virtual void run_pending() = 0;
    virtual void let_time_pass(std::chrono::milliseconds duration) = 0;
    virtual std::vector<std::string> marks_in_page(const std::string& webview_label) = 0;
    virtual void destroy_shell() = 0;
    // The user answers the message dialog shown last; false when none is
    // open.
    virtual bool answer_dialog(DialogAnswer answer) = 0;
    // The admission check and the command hook that page calls meet from
    // now on; the shell starts with none (every call refused).
    virtual void set_page_call_handling(AdmissionCheck admits, CommandHook hook) = 0;
    // Makes the call from the page of the web view and waits for its
    // answer: "resolved " and the value as JSON, or "rejected " and the
    // error's text.
    virtual std::string call_from_page(const std::string& webview_label, const PageCallSpec& call) = 0;
    // The text of the notice the window shows, as the user reads it; none
    // when it shows none.
    virtual std::optional<std::string> shown_notice(const std::string& window_label) = 0;
    // The user closes the window's notice.
    virtual void close_notice(const std::string& window_label) = 0;
};

struct ShellBackend {
    std::string name;
    std::function<std::unique_ptr<ShellDriver>()> make_driver;
};

std::string backend_name(const ::testing::TestParamInfo<ShellBackend>& info);
void PrintTo(const ShellBackend& backend, std::ostream* out);

// The page global that mark scripts append their marks to.
inline constexpr std::string_view MARKS_GLOBAL = "window.__tavlinContractMarks";

// A script that appends mark (letters, digits and '-' only) to
// MARKS_GLOBAL in the page.
std::string mark_script(std::string_view mark);
// The marks of the mark scripts among scripts, in order; other scripts are
// skipped.
std::vector<std::string> marks_from_scripts(const std::vector<std::string>& scripts);

class WindowShellContract : public ::testing::TestWithParam<ShellBackend> {
protected:
    void SetUp() override;

    WindowShell& shell() { return driver_->shell(); }
    ShellDriver& driver() { return *driver_; }

    static WebViewSpec webview_spec(const std::string& label);
    static WindowSpec window_spec(const std::string& label);
    // Builds a window with an empty page and waits for the shell to settle.
    void build(const std::string& label);

private:
    std::unique_ptr<ShellDriver> driver_;
};

}  // namespace tavlin::window_shell::contract
