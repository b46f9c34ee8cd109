// The application's calls into pages in real WebKitGTK carry no user
// gesture: a page that replaces what a call reaches (a global it calls, the
// document's title, history.back) and tries, from inside it, to go full
// screen, to write the clipboard or to open a file chooser is refused, as
// it is when it tries on its own. Fixture pages are loaded at the service
// hosts as their base address, so no case reaches the network.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "application_admission.hpp"
#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "gtk_test_support.hpp"
#include "local_server.hpp"
#include "pages/drop_delivery.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/menu_events.hpp"
#include "shell/startup.hpp"
#include "shell_test_support.hpp"
#include "theme/theme_selection.hpp"
#include "theme/theme_state.hpp"

namespace tavlin {
namespace {

using window_shell::gtk::GObjectPtr;
using window_shell::gtk::webview_widget;

const std::string TEAMS = "https://teams.microsoft.com/";
const std::string SLACK = "https://app.slack.com/client/T1/C1";

// Everything a page could want a gesture for, tried at once; each try is
// kept in window.tries with its outcomes.
const std::string TRIES = R"JS(
window.tries = [];
document.addEventListener('copy', function (e) {
  e.clipboardData.setData('text/plain', 'copied in ' + window.tries[window.tries.length - 1].where);
  e.preventDefault();
});
function tryAll(where) {
  var row = {where: where};
  window.tries.push(row);
  try {
    var input = document.createElement('input');
    input.type = 'file';
    document.body.appendChild(input);
    input.click();
  } catch (e) {}
  try {
    var range = document.createRange();
    range.selectNodeContents(document.getElementById('text'));
    getSelection().removeAllRanges();
    getSelection().addRange(range);
    row.copy = document.execCommand('copy');
  } catch (e) { row.copy = 'threw'; }
  try {
    navigator.clipboard.writeText('written in ' + where).then(
      function () { row.write = 'granted'; }, function () { row.write = 'refused'; });
  } catch (e) { row.write = 'refused'; }
  try {
    document.documentElement.requestFullscreen().then(
      function () { row.full = 'granted'; }, function () { row.full = 'refused'; });
  } catch (e) { row.full = 'refused'; }
}
)JS";

std::string fixture(const std::string& hook) {
    return "<html><head><title>(2) Chat</title></head><body><p id=text>text the page selects</p><script>" + TRIES +
           hook + "</script></body></html>";
}

class PageGestureFixture;

// One way the application reaches a page: where it lands, the page's hook
// of what it reaches, and the application's own action.
struct Call {
    std::string name;
    std::string label;
    std::string address;
    std::string hook;
    std::function<void(PageGestureFixture&)> act;
};

void PrintTo(const Call& call, std::ostream* out) { *out << call.name; }

class PageGestureFixture : public window_shell::gtk::testing::GtkShellTest {
public:
    using GtkShellTest::shell;
    void SetUp() override {
        GtkShellTest::SetUp();
        admits_ = testing::application_admission();
        command_hook_ = [](window_shell::CommandCall& call) { return handle_command(call); };
        shell().states().register_state(std::make_shared<ThemeState>());
        ASSERT_TRUE(build_main_window(shell()).ok());
        settle("main");
    }

    void settle(const std::string& label) {
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), label)); }));
    }

    // Counts what reaches the desktop from the web view: full-screen
    // requests and file choosers (answered here, so no dialog opens).
    void watch(const std::string& label) {
        WebKitWebView* view = webview_widget(shell(), label);
        auto& handlers = watched_.emplace_back(GObjectPtr<WebKitWebView>::retain(view), std::vector<gulong>{}).second;
        handlers.push_back(g_signal_connect(view, "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer data) -> gboolean {
                             ++static_cast<PageGestureFixture*>(data)->fullscreens;
                             return TRUE;
                         }),
                         this));
        handlers.push_back(g_signal_connect(view, "run-file-chooser",
                         G_CALLBACK(+[](WebKitWebView*, WebKitFileChooserRequest* request, gpointer data) -> gboolean {
                             ++static_cast<PageGestureFixture*>(data)->choosers;
                             webkit_file_chooser_request_cancel(request);
                             return TRUE;
                         }),
                         this));
    }

    void TearDown() override {
        for (const auto& [view, handlers] : watched_)
            for (gulong handler : handlers) g_signal_handler_disconnect(view.get(), handler);
        GtkShellTest::TearDown();
    }

    std::string clipboard_text() {
        gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
        std::string kept = text != nullptr ? text : "";
        g_free(text);
        return kept;
    }

    // The page's tries once each has its outcomes.
    nlohmann::json settled_tries(const std::string& label) {
        nlohmann::json tries;
        run_until([&] {
            tries = nlohmann::json::parse(value(label, "return window.tries"));
            if (tries.empty()) return false;
            for (const auto& row : tries)
                if (!row.contains("write") || !row.contains("full")) return false;
            return true;
        });
        return tries;
    }

    // Where the Slack pane shows the fixture: the Slack view once chosen.
    void slack_pane_shows(const std::string& html) {
        show_view(shell(), "slack");
        ASSERT_TRUE(run_until([&] { return shell().webview_exists("pane-slack"); }));
        settle("pane-slack");
        load_page("pane-slack", html, SLACK);
    }

    int fullscreens = 0;
    int choosers = 0;

private:
    std::vector<std::pair<GObjectPtr<WebKitWebView>, std::vector<gulong>>> watched_;
};

class PageGestureGui : public PageGestureFixture, public ::testing::WithParamInterface<Call> {};

void expect_refused(const nlohmann::json& tries) {
    ASSERT_FALSE(tries.empty());
    for (const auto& row : tries) {
        EXPECT_EQ(row.value("copy", nlohmann::json()), false) << row.dump();
        EXPECT_EQ(row.value("write", ""), "refused") << row.dump();
        EXPECT_EQ(row.value("full", ""), "refused") << row.dump();
    }
}

TEST_P(PageGestureGui, a_page_that_hooks_what_the_call_reaches_gets_no_gesture) {
    const Call& call = GetParam();
    if (call.label == "main") {
        load_page("main", fixture(call.hook), call.address);
    } else {
        slack_pane_shows(fixture(call.hook));
    }
    watch(call.label);
    call.act(*this);

    const auto tries = settled_tries(call.label);
    expect_refused(tries);
    EXPECT_EQ(fullscreens, 0);
    EXPECT_EQ(choosers, 0);
    // Other tests share the display's clipboard: only this page's own
    // texts tell that it wrote there.
    const std::string clipboard = clipboard_text();
    for (const auto& row : tries) {
        EXPECT_NE(clipboard, "written in " + row.value("where", ""));
        EXPECT_NE(clipboard, "copied in " + row.value("where", ""));
    }
}

const Call CALLS[] = {
    {"the_page_on_its_own", "main", TEAMS, "setTimeout(function () { tryAll('own'); }, 1000);",
     [](PageGestureFixture&) {}},
    {"title_poll_whose_function_the_page_replaced", "main", TEAMS,
     "window.__tavlinReportTitle = function () { tryAll('poll'); };",
     [](PageGestureFixture& test) { ASSERT_TRUE(poll_title(test.shell()).ok()); }},
    {"title_poll_reading_a_title_the_page_hooked", "main", TEAMS,
     "Object.defineProperty(document, 'title', {configurable: true,"
     " get: function () { tryAll('title'); return '(2) Chat'; }});",
     [](PageGestureFixture& test) { ASSERT_TRUE(poll_title(test.shell()).ok()); }},
    {"theme_call", "main", TEAMS, "window.__tavlinApplyTheme = function () { tryAll('theme'); };",
     [](PageGestureFixture& test) { theme::set_theme(test.shell(), "darcula"); }},
    {"mode_request_on_showing_teams", "main", TEAMS,
     "window.__tavlinForceModeReport = function () { tryAll('mode'); };",
     [](PageGestureFixture& test) { show_view(test.shell(), "teams"); }},
    {"slack_sweep_on_showing_slack", "pane-slack", SLACK,
     "window.__tavlinSlackSweep = function () { tryAll('sweep'); };",
     [](PageGestureFixture& test) {
         show_view(test.shell(), "teams");
         show_view(test.shell(), "slack");
     }},
    {"pin_current_channel", "pane-slack", SLACK,
     "window.__tavlinPinCurrentChannel = function () { tryAll('pin'); };",
     [](PageGestureFixture& test) { handle_menu(test.shell(), {"slack-pin-current"}); }},
    {"slack_direct_messages", "pane-slack", SLACK,
     "window.__tavlinSlackOpenDms = function () { tryAll('dms'); return 'ok'; };",
     [](PageGestureFixture& test) { handle_menu(test.shell(), {"slack-dms"}); }},
    {"drop_bridge_delivering_files", "main", TEAMS,
     "document.addEventListener('drop', function () { tryAll('drop'); });",
     [](PageGestureFixture& test) {
         const auto file = *test.shell().data_dir() / "dropped.txt";
         std::ofstream(file) << "dropped";
         pages::bridge_drop(test.shell(), "main", {file.string()}, "test", 10, 10);
     }},
};

INSTANTIATE_TEST_SUITE_P(Calls, PageGestureGui, ::testing::ValuesIn(CALLS),
                         [](const ::testing::TestParamInfo<Call>& info) { return info.param.name; });

// The same holds in a popup, and in a main window whose page moved to
// another site (which the engine may give a web process of its own).
TEST_F(PageGestureFixture, a_popup_and_a_page_moved_to_another_site_get_no_gesture_either) {
    load_page("main", fixture(""), TEAMS);
    ASSERT_EQ(value("main", "window.open('" + TEAMS + "', 'second'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists("popup-1"); }));
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("popup-1").value_or("") == TEAMS &&
               !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
    }));
    load_page("popup-1", fixture("window.__tavlinHooked = function () { tryAll('popup'); };"), TEAMS);
    load_page("main", fixture("window.__tavlinApplyTheme = function () { tryAll('moved'); };"),
              "https://login.microsoftonline.com/common/oauth2/authorize");
    watch("popup-1");
    watch("main");

    ASSERT_TRUE(shell().evaluate_script("popup-1", "window.__tavlinHooked && window.__tavlinHooked()").ok());
    theme::set_theme(shell(), "darcula");

    for (const char* label : {"popup-1", "main"}) expect_refused(settled_tries(label));
    EXPECT_EQ(fullscreens, 0);
    EXPECT_EQ(choosers, 0);
}

// Back and Forward step the web view's history without asking the page: a
// page that replaced history.back and history.forward is not called, and
// still goes back and forward. (A page shown from a string keeps no
// history of its own, so this one is served.)
TEST_F(PageGestureFixture, back_and_forward_step_the_history_without_the_page) {
    window_shell::gtk::testing::LocalServer server;
    server.page("/page", fixture("history.pushState(1, '', '#two');"
                                 "history.back = function () { tryAll('back'); };"
                                 "history.forward = function () { tryAll('forward'); };"));
    build("plain");
    ASSERT_TRUE(shell().navigate("plain", server.url("/page")).ok());
    ASSERT_TRUE(run_until([&] { return shell().current_url("plain").value() == server.url("/page#two"); }));

    ASSERT_TRUE(shell().go_back("plain").ok());
    EXPECT_TRUE(run_until([&] { return shell().current_url("plain").value() == server.url("/page"); }));
    // The step back is through once the engine offers the one forward.
    ASSERT_TRUE(run_until([&] { return webkit_web_view_can_go_forward(webview_widget(shell(), "plain")) != FALSE; }));
    ASSERT_TRUE(shell().go_forward("plain").ok());
    EXPECT_TRUE(run_until([&] { return shell().current_url("plain").value() == server.url("/page#two"); }));
    EXPECT_EQ(value("plain", "return window.tries"), "[]");
}

// Without its web process extension the shell runs nothing in pages, where
// the engine's own evaluation would lend each page a gesture; the caller
// is told. The history still steps.
TEST_F(PageGestureFixture, without_the_extension_no_script_runs_in_pages) {
    window_shell::gtk::testing::LocalServer server;
    server.page("/page", fixture("history.pushState(1, '', '#two');"));
    testing::TemporaryDataDir empty;
    window_shell::ShellConfig config;
    config.bundle_identifier = "app.tavlin.test.noscripts" + std::to_string(getpid());
    config.page_api_global = std::string(window_shell::gtk::testing::TEST_PAGE_API_GLOBAL);
    config.hardware_acceleration = window_shell::HardwareAcceleration::Off;
    config.network_proxy = std::string(window_shell::gtk::testing::TEST_NETWORK_PROXY);
    config.web_extensions_dir = empty.path();
    window_shell::gtk::GtkShell bare(window_shell::gtk::testing::shared_test_application(), std::move(config),
                                     window_shell::AppHooks{});
    ASSERT_TRUE(bare.build_window(window_spec("plain")).ok());
    ASSERT_TRUE(bare.navigate("plain", server.url("/page")).ok());
    ASSERT_TRUE(run_until([&] { return bare.current_url("plain").value_or("") == server.url("/page#two"); }));

    const std::string mark = "window.marked = true";
    EXPECT_FALSE(bare.evaluate_script("plain", mark).ok());
    bool answered = false;
    EXPECT_FALSE(bare.evaluate_script_then("plain", mark, [&](bool) { answered = true; }).ok());
    EXPECT_FALSE(bare.evaluate_script_in("plain", bare.document_serial("plain").value(), mark,
                                         [&](window_shell::EvaluationOutcome) { answered = true; })
                     .ok());
    ASSERT_TRUE(bare.go_back("plain").ok());
    EXPECT_TRUE(run_until([&] { return bare.current_url("plain").value_or("") == server.url("/page"); }));
    const auto marked = window_shell::gtk::testing::call_in_page(webview_widget(bare, "plain"),
                                                                 "return window.marked === true",
                                                                 std::chrono::seconds(30));
    ASSERT_TRUE(marked.ok) << marked.error;
    EXPECT_EQ(marked.json, "false");
    EXPECT_FALSE(answered);
}

}  // namespace
}  // namespace tavlin
