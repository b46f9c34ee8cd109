// A page that is gone leaves nothing of its heap behind in the web process,
// whatever it was calling when its view went: same-origin popups, each
// holding a big array, are closed with no call made, with every call
// answered, with calls still on their way and with calls that are never
// answered; the opener keeps a WeakRef to an object of each popup's and
// churns memory until the engine has collected it, for as long as a loaded
// machine may need.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "gtk_test_support.hpp"
#include "local_server.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

const std::string OPENER = "<html><body><p>opener</p><script>window.refs = [];</script></body></html>";
// About 8 MB of the popup's own, reachable only from its global object.
const std::string POPUP = "<html><body><p id=popup>popup</p><script>"
                          "window.marker = {heap: new Array(1024 * 1024).fill(0.5)};"
                          "</script></body></html>";

class GtkClosedPage : public GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        server_.page("/popup", POPUP);
        admits_ = [](auto...) { return true; };
        // A call from the web view named in close_on_call_ closes that web
        // view's window before it is answered: its page's later calls reach
        // the application after their view is gone.
        command_hook_ = [this](CommandCall& call) {
            if (close_on_call_ && *close_on_call_ == call.webview_label()) {
                closed_ = call.app().destroy_window(*close_on_call_).ok();
                close_on_call_.reset();
            }
            call.resolve(nullptr);
            return true;
        };
        auto spec = window_spec("main");
        spec.webview.on_new_window = [this](const std::string&, WindowFeatures features) {
            auto popup = window_spec("popup-" + std::to_string(++popups_));
            popup.inner_size = {400, 300};
            popup.webview.url = "about:blank";
            popup.features = std::move(features);
            const std::string label = popup.webview.label;
            if (!shell().build_window(std::move(popup)).ok()) return NewWindowResponse::deny();
            return NewWindowResponse::create(label);
        };
        build(std::move(spec));
        load_page("main", OPENER, server_.url("/opener"));
    }

    // Opens a popup of main on the same origin; main keeps a WeakRef to the
    // popup's marker, and nothing else of it. Gives the popup's label.
    std::string open_popup() {
        const std::string label = "popup-" + std::to_string(popups_ + 1);
        EXPECT_EQ(value("main", "window.held = window.open('" + server_.url("/popup") + "'); return true"), "true");
        EXPECT_TRUE(run_until([&] { return shell().webview_exists(label); }));
        EXPECT_TRUE(run_until([&] {
            return call("main", "return !!(window.held && window.held.marker && window.held.marker.heap)").json ==
                   "true";
        }));
        EXPECT_EQ(value("main", "window.refs.push(new WeakRef(window.held.marker)); window.held = null; return true"),
                  "true");
        return label;
    }

    // Keeps the page calls of a web view from the application from now on
    // until the holder goes, so that none is answered: the shell's own
    // handler stands aside and this one holds the messages.
    struct HeldCalls {
        std::vector<GObjectPtr<WebKitUserMessage>> messages;
        std::optional<SignalConnection> holding;
        // The application hears nothing more from the web view.
        void stop_holding() { holding.reset(); }
    };
    void hold_calls(const std::string& label, HeldCalls& held) {
        WebKitWebView* view = webview_widget(shell(), label);
        ASSERT_NE(view, nullptr);
        const guint signal = g_signal_lookup("user-message-received", WEBKIT_TYPE_WEB_VIEW);
        while (const gulong handler = g_signal_handler_find(
                   view, GSignalMatchType(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED), signal, 0, nullptr, nullptr,
                   nullptr))
            g_signal_handler_block(view, handler);
        auto hold = +[](WebKitWebView*, WebKitUserMessage* message, gpointer data) -> gboolean {
            static_cast<HeldCalls*>(data)->messages.push_back(GObjectPtr<WebKitUserMessage>::retain(message));
            return TRUE;
        };
        held.holding.emplace(view, "user-message-received", G_CALLBACK(hold), &held);
    }

    // Whether the object of the last popup opened is collected. The engine
    // collects when allocation asks it to: the opener churns memory, round
    // after round, each its own evaluation with the main loop running in
    // between, until the object is gone or a minute has passed. A round
    // ends its job before it looks, as a WeakRef keeps what it gave out
    // until then.
    bool collected() {
        const auto deadline = std::chrono::steady_clock::now() + COLLECTION_BOUND;
        do {
            const auto round = call("main", "const ref = window.refs[window.refs.length - 1];"
                                            "let junk = [];"
                                            "for (let i = 0; i < 48; i++) junk.push(new Array(128 * 1024).fill(i));"
                                            "junk = null;"
                                            "await new Promise(r => setTimeout(r, 50));"
                                            "return ref.deref() === undefined");
            if (round.ok && round.json == "true") return true;
            run_for(std::chrono::milliseconds(20));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    static constexpr auto COLLECTION_BOUND = std::chrono::minutes(1);

    LocalServer server_;
    int popups_ = 0;
    std::optional<std::string> close_on_call_;
    bool closed_ = false;
};

constexpr int CALLS = 24;

TEST_F(GtkClosedPage, a_closed_popup_is_collected_whatever_its_calls_were_doing) {
    const std::string SEND = "for (let i = 0; i < " + std::to_string(CALLS) +
                             "; i++) window.__TAVLIN_SHELL__.core.invoke('tavlin_any', {i}).then(() => {}, () => {});";
    enum class Close {
        // The case closes the popup once its script has run.
        After,
        // The popup's first call closes it: later calls reach the
        // application after their view is gone, or just before.
        ByItsFirstCall,
        // Every call reaches the application and none is answered before
        // the popup goes: the engine keeps them unanswered for good.
        WithCallsUnanswered,
    };
    struct Row {
        const char* what;
        // Run in the popup.
        std::string calls;
        Close close;
    };
    const Row ROWS[] = {
        {"with no calls", "return true", Close::After},
        {"with every call answered",
         "const sent = []; for (let i = 0; i < " + std::to_string(CALLS) +
             "; i++) sent.push(window.__TAVLIN_SHELL__.core.invoke('tavlin_any', {i}));"
             "await Promise.all(sent); return true",
         Close::After},
        {"with calls on the way", SEND + "return true", Close::ByItsFirstCall},
        {"with calls never answered", SEND + "return true", Close::WithCallsUnanswered},
    };
    for (const auto& row : ROWS) {
        const std::string label = open_popup();
        closed_ = false;
        if (row.close == Close::ByItsFirstCall) close_on_call_ = label;
        HeldCalls held;
        if (row.close == Close::WithCallsUnanswered) hold_calls(label, held);
        EXPECT_EQ(value(label, row.calls), "true") << row.what;
        switch (row.close) {
            case Close::After: ASSERT_TRUE(shell().destroy_window(label).ok()) << row.what; break;
            case Close::ByItsFirstCall: ASSERT_TRUE(run_until([&] { return closed_; })) << row.what; break;
            case Close::WithCallsUnanswered:
                ASSERT_TRUE(run_until([&] { return held.messages.size() == CALLS; })) << row.what;
                held.stop_holding();
                ASSERT_TRUE(shell().destroy_window(label).ok()) << row.what;
                break;
        }
        EXPECT_FALSE(shell().webview_exists(label));
        EXPECT_TRUE(collected()) << row.what;
    }
    // The opener calls as before.
    EXPECT_EQ(value("main", "return await window.__TAVLIN_SHELL__.core.invoke('tavlin_any', {})"), "null");
}

TEST_F(GtkClosedPage, a_document_left_with_calls_never_answered_is_collected) {
    // The popup's page stays; its document is left for another while all
    // its calls await answers that never come.
    server_.page("/next", "<html><body><p>next</p></body></html>");
    const std::string label = open_popup();
    // The engine keeps no left document for going back.
    webkit_settings_set_enable_page_cache(webkit_web_view_get_settings(webview_widget(shell(), label)), FALSE);
    HeldCalls held;
    hold_calls(label, held);
    EXPECT_EQ(value(label, "for (let i = 0; i < " + std::to_string(CALLS) +
                               "; i++) window.__TAVLIN_SHELL__.core.invoke('tavlin_any', {i}).then(() => {}, () => {});"
                               "return true"),
              "true");
    ASSERT_TRUE(run_until([&] { return held.messages.size() == CALLS; }));
    ASSERT_TRUE(shell().navigate(label, server_.url("/next")).ok());
    ASSERT_TRUE(run_until([&] { return call(label, "return document.body.textContent").json == "\"next\""; }));
    EXPECT_TRUE(collected());
    held.stop_holding();
    ASSERT_TRUE(shell().destroy_window(label).ok());
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
