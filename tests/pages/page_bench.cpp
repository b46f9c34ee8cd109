/*
 * Builds the page bench: a start-of-load prelude, made of a fake clock script and a command
 * recorder, is placed in front of the production script set of each bench web view, and a custom
 * URI scheme holds its responses until a test releases them. open_window and open_pane build the
 * web view with that prelude and register the late scheme on its web context, and show loads a
 * fixture under a given address. advance, run, read and wait_for then drive and inspect the page
 * through the shell's script calls. Late resources live in late_, keyed by name, and requests that
 * come before release are retained there until they are answered or TearDown cancels them.
 */
#include "page_bench.hpp"

#include "common/js_string.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"
#include "browsing/web_view_profiles.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "shell/app_menu.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/command_table.hpp"

namespace tavlin::pages::testing {
namespace {

// Page time starts at a fixed instant and moves only when a test says so.
constexpr const char* FAKE_CLOCK = R"JS(
(function () {
  var realSetTimeout = window.setTimeout.bind(window);
  // Taken now: a page under test may replace the Math it sees.
  var max = Math.max;
  var min = Math.min;
  var epoch = 1767225600000;
  var elapsed = 0;
  var timers = [];
  var nextId = 1;
  function add(fn, delay, args, repeat) {
    var wait = max(0, Number(delay) || 0);
    var id = nextId++;
    timers.push({ id: id, at: elapsed + wait, fn: fn, args: args, every: repeat ? max(1, wait) : 0 });
    return id;
  }
  function clear(id) { timers = timers.filter(function (t) { return t.id !== id; }); }
  window.setTimeout = function (fn, delay) { return add(fn, delay, [].slice.call(arguments, 2), false); };
  window.setInterval = function (fn, delay) { return add(fn, delay, [].slice.call(arguments, 2), true); };
  window.clearTimeout = clear;
  window.clearInterval = clear;
  Date.now = function () { return epoch + elapsed; };
  try { Object.defineProperty(performance, 'now', { value: function () { return elapsed; }, configurable: true }); }
  catch (e) {}
  function step(until) {
    for (;;) {
      var due = null;
      timers.forEach(function (t) { if (t.at <= until && (!due || t.at < due.at)) due = t; });
      if (!due) break;
      elapsed = due.at;
      if (due.every) due.at += due.every; else clear(due.id);
      try { if (typeof due.fn === 'function') due.fn.apply(window, due.args); } catch (e) {}
    }
    elapsed = until;
  }
  window.__benchClock = {
    advance: async function (ms) {
      var end = elapsed + ms;
      while (elapsed < end) {
        step(min(end, elapsed + 50));
        await new Promise(function (resolve) { realSetTimeout(resolve, 0); });
      }
    },
    pending: function () { return timers.length; },
    // The periods of the standing intervals, in ms.
    intervals: function () {
      return timers.filter(function (t) { return t.every; }).map(function (t) { return t.every; });
    }
  };
})();
)JS";

// A function expression that bench_prelude calls with the mode and the answer table. In every mode
// window.__benchCalls is set first, so calls() can read an empty list even in the missing mode.
// Args are deep-copied through JSON so later changes by the page leave the record alone; values
// that do not serialise are recorded as their String form. The table is read at each call, so
// entries changed on window.__benchAnswers take effect; replacing the whole object does not.
constexpr const char* RECORDER = R"JS(
(function (mode, answers) {
  var calls = [];
  window.__benchCalls = calls;
  window.__benchAnswers = answers;
  function record(command, args) {
    var copy = null;
    try { copy = args === undefined ? null : JSON.parse(JSON.stringify(args)); } catch (e) { copy = String(args); }
    calls.push({ command: command, args: copy });
  }
  var shell = window.__TAVLIN_SHELL__;
  if (mode === 'missing') {
    try { delete window.__TAVLIN_SHELL__; } catch (e) {}
    return;
  }
  if (mode === 'real') {
    var real = shell.core.invoke;
    shell.core.invoke = function (command, args) {
      record(command, args);
      return real.call(this, command, args);
    };
    return;
  }
  shell = shell || {};
  shell.core = {
    invoke: function (command, args) {
      record(command, args);
      var answer = answers[command];
      if (answer && 'reject' in answer) return Promise.reject(new Error(answer.reject));
      return Promise.resolve(answer && 'value' in answer ? answer.value : null);
    }
  };
  window.__TAVLIN_SHELL__ = shell;
})
)JS";

// Any value outside the three enumerators falls through to the recording mode.
const char* mode_name(PageInvoke invoke) {
    switch (invoke) {
        case PageInvoke::Recording: return "recording";
        case PageInvoke::Missing: return "missing";
        case PageInvoke::Real: return "real";
    }
    return "recording";
}

// The production spec for the profile, with an empty address; the prelude goes first, so the fake
// timers and the shell global are in place before the application's scripts take hold of them.
window_shell::WebViewSpec bench_spec(const std::string& label, Profile profile, PageInvoke invoke,
                                     const nlohmann::json& answers) {
    auto spec = web_view_spec(label, "", profile);
    spec.init_script = bench_prelude(invoke, answers) + spec.init_script;
    return spec;
}

}  // namespace

// Adds an immediate call of the RECORDER expression, its arguments being the quoted mode name and
// the answer table's dump parsed back in the page, so any JSON table reaches the page intact.
std::string bench_prelude(PageInvoke invoke, const nlohmann::json& answers) {
    return std::string(FAKE_CLOCK) + RECORDER + "(" + js_string(mode_name(invoke)) + ", JSON.parse(" +
           js_string(answers.dump()) + "));\n";
}

// The limits come from the application's command table, so a Real page call is checked against the
// same limits as in the application.
PageBench::PageBench() { argument_limits_ = argument_limits(command_table()); }

void PageBench::SetUp() {
    GtkShellTest::SetUp();
    admits_ = tavlin::testing::application_admission();
    ASSERT_TRUE(admits_);
    // Real-mode commands go to the application's dispatcher through handle_command.
    command_hook_ = [](window_shell::CommandCall& call) { return handle_command(call); };
    // The shared states as the application has them once set up: the menu
    // built (the theme pick read on first use) and the pinned channels.
    ASSERT_TRUE(build_menu(shell()).ok());
    pages::load_shortcuts(shell());
}

// The waiting requests are finished with a cancelled error before the base TearDown, and clearing
// drops the references retained in on_late_request.
void PageBench::TearDown() {
    // The shell's web context goes with it; requests still waiting are
    // answered with an error first.
    for (auto& [name, resource] : late_) {
        for (auto& request : resource.waiting) {
            g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_CANCELLED, "bench over");
            webkit_uri_scheme_request_finish_error(request.get(), error);
        }
        resource.waiting.clear();
    }
    GtkShellTest::TearDown();
}

// Serving a name again replaces its mime and body but keeps its released and failed flags, its
// count and its waiting requests; a name already released answers new requests with the new body
// at once.
void PageBench::serve_late(const std::string& name, const std::string& mime, std::string body) {
    auto& resource = late_[name];
    resource.mime = mime;
    resource.body = std::move(body);
}

// The name must have been served. After this, later requests are answered on arrival. Calling it
// again finds waiting already emptied, so nothing is answered twice.
void PageBench::release(const std::string& name, bool failed) {
    auto found = late_.find(name);
    ASSERT_NE(found, late_.end()) << name;
    found->second.released = true;
    found->second.failed = failed;
    for (auto& request : found->second.waiting) answer(request.get(), found->second);
    found->second.waiting.clear();
}

// Counts every request for the name, answered or still waiting; a name never served gives 0.
int PageBench::late_requests(const std::string& name) const {
    auto found = late_.find(name);
    return found == late_.end() ? 0 : found->second.requests;
}

// Once per web context: the scheme counts as secure (a Teams or Slack page
// may load from it without mixed content) and answers cross-origin loads
// (web fonts).
void PageBench::serve_late_scheme(const std::string& label) {
    WebKitWebView* view = window_shell::gtk::webview_widget(shell(), label);
    ASSERT_NE(view, nullptr) << label;
    WebKitWebContext* context = webkit_web_view_get_context(view);
    // The set limits registration to once per web context, even when several labels share one; the
    // callback's user data is this, with no destroy function.
    if (!late_contexts_.insert(context).second) return;
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, LATE_SCHEME);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, LATE_SCHEME);
    webkit_web_context_register_uri_scheme(context, LATE_SCHEME, on_late_request, this, nullptr);
}

void PageBench::on_late_request(WebKitURISchemeRequest* request, gpointer data) {
    auto* bench = static_cast<PageBench*>(data);
    const char* path = webkit_uri_scheme_request_get_path(request);
    std::string name = path != nullptr ? path : "";
    if (name.starts_with("/")) name.erase(0, 1);
    auto found = bench->late_.find(name);
    if (found == bench->late_.end()) {
        g_autoptr(GError) error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "no late resource %s", name.c_str());
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    found->second.requests += 1;
    if (found->second.released) answer(request, found->second);
    else found->second.waiting.push_back(window_shell::gtk::GObjectPtr<WebKitURISchemeRequest>::retain(request));
}

// A failed resource answers every request with an error and never sends its body.
void PageBench::answer(WebKitURISchemeRequest* request, const LateResource& resource) {
    if (resource.failed) {
        g_autoptr(GError) error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_FAILED, "late resource failed");
        webkit_uri_scheme_request_finish_error(request, error);
        return;
    }
    // The body is copied with g_memdup2 and the stream frees the copy with g_free, so the response
    // does not depend on the resource's string staying unchanged.
    auto stream = window_shell::gtk::GObjectPtr<GInputStream>::adopt(
        g_memory_input_stream_new_from_data(g_memdup2(resource.body.data(), resource.body.size()),
                                            static_cast<gssize>(resource.body.size()), g_free));
    auto response = window_shell::gtk::GObjectPtr<WebKitURISchemeResponse>::adopt(
        webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(resource.body.size())));
    webkit_uri_scheme_response_set_content_type(response.get(), resource.mime.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    // The wildcard origin lets cross-origin loads such as web fonts read the response from a page
    // on any address.
    soup_message_headers_append(headers, "Access-Control-Allow-Origin", "*");
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

void PageBench::open_window(const std::string& label, Profile profile, PageInvoke invoke,
                            const nlohmann::json& answers) {
    window_shell::WindowSpec spec;
    spec.title = label;
    spec.inner_size = {1280, 800};
    spec.webview = bench_spec(label, profile, invoke, answers);
    build(std::move(spec));
    // The late scheme is set up after build, since it looks up the web view by its label.
    serve_late_scheme(label);
}

void PageBench::open_pane(const std::string& window, const std::string& label, Profile profile, PageInvoke invoke,
                          const nlohmann::json& answers) {
    // The pane is placed at offset 68, 0 with a size of 600 × 800; the error message is read only
    // on failure.
    auto added = shell().add_child_webview(window, bench_spec(label, profile, invoke, answers), {68, 0}, {600, 800});
    ASSERT_TRUE(added.ok()) << (added.ok() ? "" : added.error().message);
    serve_late_scheme(label);
}

void PageBench::show(const std::string& label, const std::string& html, const std::string& address) {
    load_page(label, html, address);
}

void PageBench::advance(const std::string& label, std::chrono::milliseconds by) {
    // The page's advance moves time in steps of at most 50 ms, with one real zero-delay timeout
    // after each step, so 1500 ms takes 30 steps.
    run(label, "await window.__benchClock.advance(" + std::to_string(by.count()) + ");");
}

bool PageBench::wait_for(const std::string& label, const std::string& expression) {
    return run_until([&] {
        // An expression that throws counts as false, so the loop keeps waiting instead of failing;
        // only the JSON text "true" ends it.
        auto result = call(label, "try { return Boolean(" + expression + "); } catch (e) { return false; }");
        return result.ok && result.json == "true";
    });
}

nlohmann::json PageBench::read(const std::string& label, const std::string& expression) {
    const std::string text = value(label, "return JSON.stringify((" + expression + ") ?? null);");
    auto outer = nlohmann::json::parse(text, nullptr, false);
    // A result that is not a JSON string, or inner text that does not parse, gives a discarded
    // value instead of throwing.
    if (!outer.is_string()) return nlohmann::json::value_t::discarded;
    return nlohmann::json::parse(outer.get<std::string>(), nullptr, false);
}

void PageBench::run(const std::string& label, const std::string& statements) {
    // The added return gives statements that have no value a result; the newline keeps a trailing
    // line comment in statements from swallowing it. A failure is an EXPECT, so the test goes on.
    auto result = call(label, statements + "\nreturn null;");
    EXPECT_TRUE(result.ok) << result.error << "\n" << statements;
}

std::vector<RecordedCall> PageBench::calls(const std::string& label) {
    std::vector<RecordedCall> recorded;
    for (const auto& entry : read(label, "window.__benchCalls"))
        recorded.push_back({entry["command"].get<std::string>(), entry["args"]});
    // Calls are kept in the order the page recorded them.
    return recorded;
}

// Filters calls() by command name and keeps their order.
std::vector<RecordedCall> PageBench::calls_of(const std::string& label, const std::string& command) {
    std::vector<RecordedCall> found;
    for (auto& call : calls(label))
        if (call.command == command) found.push_back(call);
    return found;
}

// The list is emptied in place because the recorder keeps pushing onto the same array; a new array
// assigned to window.__benchCalls would no longer receive calls.
void PageBench::forget_calls(const std::string& label) { run(label, "window.__benchCalls.length = 0;"); }

// A shell without a data directory gives an empty path.
std::filesystem::path PageBench::data_dir() const { return shell_->data_dir().value_or(""); }

std::vector<std::string> PageBench::log_messages() const { return tavlin::testing::diag_log_messages(data_dir()); }

}  // namespace tavlin::pages::testing
