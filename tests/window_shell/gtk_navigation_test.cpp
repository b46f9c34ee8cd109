// Navigation and new-window callbacks of the GTK shell in real WebKitGTK,
// against a local HTTP server that stands in for outside hosts.
#include <gtest/gtest.h>

#include <map>

#include "gtk_test_support.hpp"
#include "local_server.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

// A local port on which nothing listens.
int closed_port() {
    // The listener takes a free port from the system, and closing it straight away leaves that
    // port with nothing bound, so a connection to it is refused instead of answered.
    auto listener = GObjectPtr<GSocketListener>::adopt(g_socket_listener_new());
    const guint16 port = g_socket_listener_add_any_inet_port(listener.get(), nullptr, nullptr);
    g_socket_listener_close(listener.get());
    return port;
}

// The main window's rule in small: the Teams host and addresses holding
// "/inside" load; everything else goes to the browser and is refused.
class GtkNavigation : public GtkShellTest {
protected:
    // Every address the engine asks about is recorded in asked_ before it is decided. An address
    // loads if it starts with the Teams host or holds "/inside" anywhere, so "/inside-redirect"
    // passes but "/landing" does not. Anything else goes to open_external and is refused.
    void build_main() {
        auto spec = window_spec("main");
        spec.webview.on_navigation = [this](const std::string& url, NavigationKind) {
            asked_.push_back(url);
            if (url.rfind("https://teams.microsoft.com/", 0) == 0 || url.find("/inside") != std::string::npos)
                return true;
            shell().open_external(url);
            return false;
        };
        build(std::move(spec));
    }

    // asked_ is cleared after the page is in, so anything asked while the page itself loads does
    // not count in a test's later checks.
    void load_teams(const std::string& body, const std::string& base = "https://teams.microsoft.com/") {
        load_page("main", "<html><body><p id=marker>teams</p>" + body + "</body></html>", base);
        asked_.clear();
    }

    bool was_asked(const std::string& url) const {
        return std::find(asked_.begin(), asked_.end(), url) != asked_.end();
    }

    // Each line recorded by the opener must match the whole address, so a refused "…/outside" is
    // not satisfied by "…/outside?x=1".
    bool opened_url(const std::string& url) const {
        const auto lines = opened();
        return std::find(lines.begin(), lines.end(), url) != lines.end();
    }

    // Both the address and the marker paragraph written by load_teams must still be there: a
    // refused navigation must neither change the address nor replace the document.
    void expect_teams_page_stays(const std::string& base = "https://teams.microsoft.com/") {
        EXPECT_EQ(shell().current_url("main").value(), base);
        EXPECT_EQ(value("main", "return document.getElementById('marker') !== null"), "true");
    }

    // Runs action in a Teams page holding body, and expects url to be
    // refused by the callback, handed to the opener, and the page to stay.
    void expect_handed_outside(const std::string& body, const std::string& action, const std::string& url) {
        load_teams(body);
        // The appended "; return true" makes the script yield "true" once the action has run,
        // whatever the action itself returns.
        ASSERT_EQ(value("main", action + "; return true"), "true");
        ASSERT_TRUE(run_until([&] { return opened_url(url); }));
        EXPECT_TRUE(was_asked(url));
        // A refused navigation that went on anyway gets this time to replace the page before the
        // check below would miss it.
        run_for(std::chrono::milliseconds(200));
        expect_teams_page_stays();
    }

    LocalServer server_;
    std::vector<std::string> asked_;
};

// Only main-frame navigations reach the callback; a frame from another host loads inside the page
// without being asked about.
TEST_F(GtkNavigation, keeps_a_foreign_iframe_inside_the_page) {
    build_main();
    server_.page("/frame", "<html><script>parent.postMessage('frame loaded', '*');</script></html>");
    // Served over http, so that the engine does not block the local http
    // frame as mixed content.
    const std::string base = "http://teams.microsoft.com/";
    // The frame's script posts a message on load, and the listener stores it in window.frameSaid,
    // so the test can see that the frame really ran.
    load_teams("<script>window.addEventListener('message', e => { window.frameSaid = e.data; });</script>"
               "<iframe src='" + server_.url("/frame") + "'></iframe>",
               base);
    // value returns the result as JSON, hence the quotes around the expected string.
    ASSERT_TRUE(run_until([&] { return value("main", "return window.frameSaid || ''") == "\"frame loaded\""; }));
    EXPECT_TRUE(server_.requested("/frame"));
    // The server saw the request, yet the callback was never asked, so subframe loads bypass the
    // rule.
    EXPECT_FALSE(was_asked(server_.url("/frame")));
    EXPECT_TRUE(opened().empty());
    expect_teams_page_stays(base);
}

TEST_F(GtkNavigation, refuses_a_main_frame_link_to_an_outside_host_and_opens_it_outside) {
    build_main();
    const std::string outside = server_.url("/outside");
    expect_handed_outside("<a id=out href='" + outside + "'>out</a>", "document.getElementById('out').click()",
                          outside);
}

TEST_F(GtkNavigation, refuses_a_location_change_to_an_outside_host) {
    build_main();
    const std::string outside = server_.url("/elsewhere?x=1");
    expect_handed_outside("", "location.href = '" + outside + "'", outside);
}

// The link holds "/inside" and is allowed, but the server sends it to "/landing", which is asked
// about again and refused, so the final address decides.
TEST_F(GtkNavigation, decides_a_redirect_by_where_it_lands) {
    build_main();
    server_.redirect("/inside-redirect", "/landing");
    expect_handed_outside("<a id=out href='" + server_.url("/inside-redirect") + "'>out</a>",
                          "document.getElementById('out').click()", server_.url("/landing"));
}

// The callback is asked before any response, so even a load that can only fail is refused and
// handed to the opener.
TEST_F(GtkNavigation, decides_an_unreachable_address_that_never_answers) {
    build_main();
    // Nothing listens on that port: the load fails before any response.
    const std::string unreachable = "http://127.0.0.1:" + std::to_string(closed_port()) + "/gone";
    expect_handed_outside("", "location.href = '" + unreachable + "'", unreachable);
}

// Each call reloads the Teams page and clears asked_, so the second check is not affected by the
// first.
TEST_F(GtkNavigation, decides_a_main_frame_address_of_another_scheme) {
    build_main();
    const std::string mail = "mailto:someone@example.com";
    expect_handed_outside("<a id=mail href='" + mail + "'>mail</a>", "document.getElementById('mail').click()", mail);
    const std::string meeting = "zoommtg://zoom.us/join?confno=1";
    expect_handed_outside("", "location.href = '" + meeting + "'", meeting);
}

// A frame cannot reach the desktop's handlers through the page's callback,
// whatever scheme it asks for.
TEST_F(GtkNavigation, keeps_a_frame_addressing_another_scheme_inside_the_page) {
    // Two frames ask for other schemes directly, and a third clicks a mailto link and then sets a
    // tel address from its own script.
    build_main();
    load_teams("<iframe src='tel:+15551234'></iframe><iframe src='zoommtg://zoom.us/join'></iframe>"
               "<iframe srcdoc=\"<a id=mail href='mailto:someone@example.com'>m</a>"
               "<script>document.getElementById('mail').click(); location.href = 'tel:+15550000';</script>\">"
               "</iframe>");
    run_for(std::chrono::milliseconds(300));
    // gtest streams the message only on failure, so front() is read only when asked_ holds
    // something.
    EXPECT_TRUE(asked_.empty()) << asked_.front();
    EXPECT_TRUE(opened().empty());
    expect_teams_page_stays();
}

TEST_F(GtkNavigation, loads_an_allowed_address) {
    build_main();
    const std::string inside = server_.url("/inside-page");
    load_teams("");
    // shell().navigate starts the load from the application, not from the page.
    ASSERT_TRUE(shell().navigate("main", inside).ok());
    ASSERT_TRUE(run_until([&] { return shell().current_url("main").value() == inside && server_.requested("/inside-page"); }));
    // Asked once the response is in, and only once.
    ASSERT_TRUE(run_until([&] { return was_asked(inside); }));
    // A second ask that arrives late would show up in the count below.
    run_for(std::chrono::milliseconds(100));
    EXPECT_EQ(std::count(asked_.begin(), asked_.end(), inside), 1);
    EXPECT_TRUE(opened().empty());
}

// GtkNewWindow reuses the parent fixture's server, asked_ and opened_url.
class GtkNewWindow : public GtkNavigation {
protected:
    // The opener's new-window callback builds "popup-1" from the engine's
    // request, or denies.
    void build_opener(bool allow) {
        auto spec = window_spec("main");
        // Every requested address is recorded in requested_, denied or not. The popup is always
        // labelled "popup-1", so each test opens at most one.
        spec.webview.on_new_window = [this, allow](const std::string& url, WindowFeatures features) {
            requested_.push_back(url);
            if (!allow) return NewWindowResponse::deny();
            auto popup = window_spec("popup-1");
            popup.inner_size = {520, 680};
            // The popup starts blank; the engine then loads the requested page into it.
            popup.webview.url = "about:blank";
            popup.features = std::move(features);
            // If the window cannot be built, the request is denied rather than answered with a
            // label that has no window.
            if (!shell().build_window(std::move(popup)).ok()) return NewWindowResponse::deny();
            return NewWindowResponse::create("popup-1");
        };
        build(std::move(spec));
        load_page("main", "<html><body>opener</body></html>", "https://teams.microsoft.com/");
    }

    std::vector<std::string> requested_;
};

TEST_F(GtkNewWindow, loads_the_requested_page_into_the_window_built_for_it) {
    build_opener(true);
    const std::string target = server_.url("/popup");
    server_.page("/popup", "<html><body><p id=popup>popup</p></body></html>");
    ASSERT_TRUE(value("main", "window.open('" + target + "', '_blank', 'width=600,height=400'); return true") ==
                "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    EXPECT_EQ(requested_, std::vector<std::string>{target});
    ASSERT_TRUE(run_until([&] { return shell().current_url("popup-1").value() == target; }));
    ASSERT_TRUE(run_until([&] { return value("popup-1", "return document.getElementById('popup') !== null") == "true"; }));
    // The page's requested size replaces the size the window was built with.
    const double scale = shell().scale_factor("popup-1").value();
    // The resize arrives later, so the width is polled; the height is checked once the width
    // matches.
    EXPECT_TRUE(run_until([&] { return shell().inner_size("popup-1").value().width == unsigned(600 * scale); }));
    EXPECT_EQ(shell().inner_size("popup-1").value().height, unsigned(400 * scale));
    // The popup's page gets the page API like any other.
    EXPECT_EQ(value("popup-1", "return typeof window.__TAVLIN_SHELL__.core.invoke"), "\"function\"");
}

TEST_F(GtkNewWindow, the_opener_and_its_popup_go_once_destroyed) {
    build_opener(true);
    ASSERT_TRUE(value("main", "window.open('" + server_.url("/popup") + "'); return true") == "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    GWeakRef opener;
    GWeakRef popup;
    // Weak references let the test watch both views without keeping them alive.
    g_weak_ref_init(&opener, webview_widget(shell(), "main"));
    g_weak_ref_init(&popup, webview_widget(shell(), "popup-1"));
    ASSERT_TRUE(shell().destroy_window("popup-1").ok());
    ASSERT_TRUE(shell().destroy_window("main").ok());
    // g_weak_ref_get returns a strong reference or null; adopting it drops the reference at the
    // end of the expression, so checking never holds the view.
    auto gone = [](GWeakRef& ref) { return !GObjectPtr<GObject>::adopt(static_cast<GObject*>(g_weak_ref_get(&ref))); };
    // The views may be released on a later turn of the main loop, hence the polling.
    EXPECT_TRUE(run_until([&] { return gone(opener) && gone(popup); }));
    // Weak references must be cleared before they go out of scope.
    g_weak_ref_clear(&opener);
    g_weak_ref_clear(&popup);
}

TEST_F(GtkNewWindow, a_popup_shows_once_the_engine_is_ready_to_show_it) {
    build_opener(true);
    ASSERT_TRUE(value("main", "window.open('" + server_.url("/popup") + "'); return true") == "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    EXPECT_TRUE(run_until([&] { return shell().window_is_visible("popup-1").value_or(false); }));
}

TEST_F(GtkNewWindow, a_page_closing_its_own_window_asks_to_close_it_like_the_user) {
    build_opener(true);
    server_.page("/popup", "<html><body>popup</body></html>");
    ASSERT_TRUE(value("main", "window.open('" + server_.url("/popup") + "'); return true") == "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    // Recording starts before the close, so both events are captured.
    record_events("popup-1");
    // The popup's page must be in before it closes itself.
    ASSERT_TRUE(run_until([&] { return shell().current_url("popup-1").value_or("") == server_.url("/popup"); }));

    // A page's own window.close goes through CloseRequested like the user's close, then Destroyed,
    // once each; the opener is untouched.
    ASSERT_EQ(value("popup-1", "window.close(); return true"), "true");

    ASSERT_TRUE(run_until([&] { return !shell().window_exists("popup-1"); }));
    EXPECT_EQ(events_of<window_event::CloseRequested>("popup-1").size(), 1u);
    EXPECT_EQ(events_of<window_event::Destroyed>("popup-1").size(), 1u);
    EXPECT_TRUE(shell().window_exists("main"));
}

TEST_F(GtkNewWindow, a_window_whose_page_may_not_close_it_ignores_the_pages_close) {
    auto spec = window_spec("main");
    // The page's close request is ignored for this window.
    spec.webview.page_may_close_window = false;
    build(std::move(spec));
    load_page("main", "<html><body>main</body></html>", "https://teams.microsoft.com/");
    record_events("main");
    int closes = 0;
    // The view's "close" signal is counted directly, to prove that the page did ask even though
    // the shell ignores it.
    SignalConnection heard(webview_widget(shell(), "main"), "close",
                           G_CALLBACK(+[](WebKitWebView*, gpointer data) { ++*static_cast<int*>(data); }), &closes);
    // setTimeout lets the script return before the close. A history.length of 1 confirms a single
    // history entry, the case in which a page's script may close its window.
    ASSERT_EQ(value("main", "setTimeout(() => window.close(), 0); return history.length"), "1");
    ASSERT_TRUE(run_until([&] { return closes == 1; }));
    // A late close would still show up before the checks below.
    run_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(shell().window_exists("main"));
    EXPECT_TRUE(events_of<window_event::CloseRequested>("main").empty());
}

TEST_F(GtkNewWindow, a_prevented_page_close_keeps_the_window) {
    build_opener(true);
    ASSERT_TRUE(value("main", "window.__popup = window.open('" + server_.url("/popup") + "'); return true") == "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    // Waiting until loading ends keeps the close from being mixed up with the popup's own load.
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("popup-1").value_or("") == server_.url("/popup") &&
               !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
    }));
    int close_requests = 0;
    ASSERT_TRUE(shell().set_window_event_handler("popup-1", [&](const WindowEvent& event) {
        if (const auto* close = std::get_if<window_event::CloseRequested>(&event)) {
            ++close_requests;
            // Preventing the request keeps the window; the handler counts each request it sees.
            close->prevent();
        }
    }).ok());

    // The opener closes it, as a sign-in page's opener does when sign-in ends.
    ASSERT_EQ(value("main", "window.__popup.close(); return true"), "true");

    ASSERT_TRUE(run_until([&] { return close_requests == 1; }));
    run_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(shell().window_exists("popup-1"));
}

TEST_F(GtkNewWindow, a_popups_page_calls_under_its_own_label_though_it_shares_its_openers_channel) {
    std::vector<std::string> windows;
    std::vector<std::string> webviews;
    // admits_ records the window label each call arrives under, and command_hook_ records the
    // webview label, answering every call with null.
    admits_ = [&](std::string_view, std::string_view window, std::string_view) {
        windows.emplace_back(window);
        return true;
    };
    command_hook_ = [&](CommandCall& call) {
        webviews.push_back(call.webview_label());
        call.resolve(nullptr);
        return true;
    };
    build_opener(true);
    // The popup's address is on the Teams host, so its calls fall under the same rules as the
    // opener's.
    ASSERT_TRUE(value("main", "window.open('https://teams.microsoft.com/popup'); return true") == "true");
    ASSERT_TRUE(run_until([&] { return shell().webview_exists("popup-1"); }));
    // The engine's own attempt at the address (there is no network) ends
    // before the page is put in its place; both are on the Teams host.
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("popup-1").value_or("") == "https://teams.microsoft.com/popup" &&
               !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
    }));
    // The engine's own attempt at the address has ended; this page takes its place under the same
    // address.
    load_page("popup-1", "<html><body>popup</body></html>", "https://teams.microsoft.com/popup");
    const std::string invoke = "return await window.__TAVLIN_SHELL__.core.invoke('tavlin_x', {})";

    EXPECT_EQ(value("popup-1", invoke), "null");
    EXPECT_EQ(value("main", invoke), "null");

    // Each call carries the label of the view it came from, popup first, then main, though both
    // share the opener's channel.
    EXPECT_EQ(webviews, (std::vector<std::string>{"popup-1", "main"}));
    EXPECT_EQ(windows, (std::vector<std::string>{"popup-1", "main"}));
}

TEST_F(GtkNewWindow, a_popup_reports_the_documents_it_commits_and_what_its_opener_writes_into_it) {
    std::vector<AddressChange> reported;
    auto spec = window_spec("main");
    // The popup gets a rule of its own that lets only "/inside" addresses load, and it reports its
    // address changes into reported.
    spec.webview.on_new_window = [&](const std::string&, WindowFeatures features) {
        auto popup = window_spec("popup-1");
        popup.webview.url = "about:blank";
        popup.features = std::move(features);
        popup.webview.on_navigation = [this](const std::string& url, NavigationKind) {
            if (url.find("/inside") != std::string::npos) return true;
            shell().open_external(url);
            return false;
        };
        popup.webview.on_address = [&reported](const AddressChange& change) { reported.push_back(change); };
        if (!shell().build_window(std::move(popup)).ok()) return NewWindowResponse::deny();
        return NewWindowResponse::create("popup-1");
    };
    build(std::move(spec));
    load_page("main", "<html><body>opener</body></html>", "https://teams.microsoft.com/");
    using enum AddressChange::Kind;

    // The engine commits its blank document in the window first.
    ASSERT_EQ(value("main", "window.w = window.open(); return true"), "true");
    // The first report is the engine's blank document, committed before any script writes into the
    // window.
    ASSERT_TRUE(run_until([&] { return !reported.empty(); }));
    EXPECT_EQ(reported, (std::vector<AddressChange>{{Committed, "about:blank"}}));

    // Written by its opener, it takes the opener's address without a load.
    ASSERT_EQ(value("main", "w.document.write('<p id=w>written</p>'); w.document.close(); return true"), "true");
    // After the write, the popup reports the opener's address with the kind Rewritten, with no
    // load behind it.
    ASSERT_TRUE(run_until([&] { return reported.size() == 2; }));
    EXPECT_EQ(reported.back(), (AddressChange{Rewritten, "https://teams.microsoft.com/"}));

    // A refused load commits nothing, and the address it left is not told
    // again.
    const std::string outside = server_.url("/outside");
    // The popup's rule refuses this address and hands it to the opener; reported must stay at two
    // entries.
    ASSERT_EQ(value("main", "w.location = '" + outside + "'; return true"), "true");
    ASSERT_TRUE(run_until([&] { return opened_url(outside); }));
    run_for(std::chrono::milliseconds(200));
    EXPECT_EQ(reported.size(), 2u);

    const std::string inside = server_.url("/inside");
    server_.page("/inside", "<html><body>inside</body></html>");
    ASSERT_EQ(value("main", "w.location = '" + inside + "'; return true"), "true");
    // An allowed load commits once; the wait afterwards checks that it is not reported again.
    ASSERT_TRUE(run_until([&] { return reported.size() == 3; }));
    EXPECT_EQ(reported.back(), (AddressChange{Committed, inside}));
    run_for(std::chrono::milliseconds(200));
    EXPECT_EQ(reported.size(), 3u);
}

TEST_F(GtkNewWindow, a_denied_request_opens_nothing) {
    build_opener(false);
    const std::string target = server_.url("/denied");
    // A denied request makes window.open return null in the page, and the address is still
    // recorded in requested_.
    ASSERT_TRUE(value("main", "return window.open('" + target + "') === null") == "true");
    EXPECT_EQ(requested_, std::vector<std::string>{target});
    run_for(std::chrono::milliseconds(200));
    // A denial loads nothing: the server never sees the address, and only the opener's view
    // exists.
    EXPECT_FALSE(server_.requested("/denied"));
    EXPECT_EQ(shell().webview_labels(), std::vector<std::string>{"main"});
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
