#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gtk_test_support.hpp"
#include "common/profile.hpp"
#include "window_shell/gtk/gobject_ptr.hpp"

// The bench on which page scripts are proven in the real engine: real
// WebKitGTK, fixture pages shown under the service's own address (never
// the network), the application's own script set injected the way the
// application injects it, page time on a fake clock, and the page's
// commands either recorded by a fake invoke function or carried by the real
// page API to the application's dispatcher.
namespace tavlin::pages::testing {

// How a page's commands travel.
enum class PageInvoke {
    // A fake invoke function under the page API's name records each call
    // and answers from a table given when the web view is built (null by
    // default, or a rejection); the page may change the table through
    // window.__benchAnswers.
    Recording,
    // The page API's global is gone: the page has no invoke function.
    Missing,
    // The real page API, the application's permission table and its
    // dispatcher; calls are recorded on the way as well.
    Real,
};

// One recorded command.
struct RecordedCall {
    std::string command;
    nlohmann::json args;
};

// The scheme of the bench's late resources: a page of the bench may ask for
// "bench-late:///name" (a sheet, an image, a font) from any page, and gets
// it only when the test releases it, as from a slow network.
inline constexpr const char* LATE_SCHEME = "bench-late";

class PageBench : public window_shell::gtk::testing::GtkShellTest {
protected:
    // The shell starts with the application's argument limits, so that a
    // real page call weighs what it does in the application.
    PageBench();
    void SetUp() override;
    void TearDown() override;

    // The resource "bench-late:///name": its requests wait until release().
    void serve_late(const std::string& name, const std::string& mime, std::string body);
    // Answers the requests for name, those waiting and those to come; a
    // failed resource answers with an error instead.
    void release(const std::string& name, bool failed = false);
    // The number of requests for name so far.
    int late_requests(const std::string& name) const;
    // Lets the web view labelled label ask for late resources (open_window
    // and open_pane do it for theirs).
    void serve_late_scheme(const std::string& label);

    // Builds a 1280 × 800 window holding one web view with the production
    // settings of the profile (user agent, joined script set). The bench's
    // prelude (fake clock, invoke mode) runs first in the same start-of-load
    // script. answers maps a command to {"value": v} or {"reject": text}.
    void open_window(const std::string& label, Profile profile, PageInvoke invoke,
                     const nlohmann::json& answers = nlohmann::json::object());
    // The same for a web view added to an existing window (a side pane).
    void open_pane(const std::string& window, const std::string& label, Profile profile, PageInvoke invoke,
                   const nlohmann::json& answers = nlohmann::json::object());
    // Shows the fixture as if it had been loaded from address.
    void show(const std::string& label, const std::string& html, const std::string& address);

    // Advances page time: due timers run in order, and the page's
    // microtasks and observers run between steps of at most 50 ms.
    void advance(const std::string& label, std::chrono::milliseconds by);
    // Runs the main loop until the page expression is truthy.
    bool wait_for(const std::string& label, const std::string& expression);
    // The expression's value, read back as JSON.
    nlohmann::json read(const std::string& label, const std::string& expression);
    // Runs statements in the page.
    void run(const std::string& label, const std::string& statements);

    std::vector<RecordedCall> calls(const std::string& label);
    std::vector<RecordedCall> calls_of(const std::string& label, const std::string& command);
    void forget_calls(const std::string& label);

    // Messages of the diagnostics log, without their time prefix.
    std::vector<std::string> log_messages() const;
    std::filesystem::path data_dir() const;

private:
    struct LateResource {
        std::string mime;
        std::string body;
        bool released = false;
        bool failed = false;
        int requests = 0;
        std::vector<window_shell::gtk::GObjectPtr<WebKitURISchemeRequest>> waiting;
    };
    static void on_late_request(WebKitURISchemeRequest* request, gpointer data);
    static void answer(WebKitURISchemeRequest* request, const LateResource& resource);

    std::map<std::string, LateResource> late_;
    std::set<WebKitWebContext*> late_contexts_;
};

// The prelude a web view of the bench runs before the application's
// scripts. Pure.
std::string bench_prelude(PageInvoke invoke, const nlohmann::json& answers);

}  // namespace tavlin::pages::testing
