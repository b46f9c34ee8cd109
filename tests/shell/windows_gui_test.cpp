// The side panes, the popups and the reset of the website data in real
// WebKitGTK: fixture pages are loaded at the service hosts as their base
// address, so no case reaches the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "gtk_test_support.hpp"
#include "local_server.hpp"
#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "manifest/permission_table.hpp"
#include "manifest/services.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/menu_events.hpp"
#include "shell/reset_cache.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using window_shell::gtk::SignalConnection;

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Rect&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& rect) {
    return out << "(" << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height << ")";
}

// The application as it runs: its permission table admits page calls and
// its dispatcher handles them.
class WindowsGui : public window_shell::gtk::testing::GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        admits_ = testing::application_admission();
        ASSERT_TRUE(admits_);
        command_hook_ = handle_command;
        ASSERT_TRUE(build_main_window(shell()).ok());
        settle("main");
        load_page("main", "<html><body><p>teams</p></body></html>", "https://teams.microsoft.com/");
    }

    // The engine's own attempt at a web view's address ends (there is no
    // network here) before a fixture page is put in its place.
    void settle(const std::string& label) {
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), label)); }));
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(*shell_->data_dir()); }
    bool logged(const std::string& line) const {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // A pane's place in the main window as GTK laid it out, in logical
    // pixels of the window's content.
    Rect pane_rect(const std::string& label) {
        GtkWidget* pane = GTK_WIDGET(webview_widget(shell(), label));
        GtkWidget* content = GTK_WIDGET(webview_widget(shell(), "main"));
        int x = 0;
        int y = 0;
        gtk_widget_translate_coordinates(pane, content, 0, 0, &x, &y);
        return {x, y, gtk_widget_get_allocated_width(pane), gtk_widget_get_allocated_height(pane)};
    }
    bool pane_shown(const std::string& label) {
        return gtk_widget_get_visible(GTK_WIDGET(webview_widget(shell(), label))) != FALSE;
    }

    std::string invoke(const std::string& label, const std::string& command, const std::string& args) {
        const auto result = call(label, "try { return {value: await window.__TAVLIN_SHELL__.core.invoke('" +
                                            command + "', " + args + ")}; } catch (e) { return {error: String(e)}; }");
        if (!result.ok) return "script failed: " + result.error;
        const auto settled = nlohmann::json::parse(result.json);
        return settled.contains("error") ? "rejected: " + settled["error"].get<std::string>() : "resolved";
    }
};

TEST_F(WindowsGui, switching_views_shows_and_hides_the_pane_widgets_where_the_layout_puts_them) {
    ASSERT_TRUE(run_until([&] { return shell().inner_size("main").value().width > 0; }));
    const double scale = shell().scale_factor("main").value();
    ASSERT_EQ(shell().inner_size("main").value().width, unsigned(1280 * scale));

    show_view(shell(), "slack");
    ASSERT_TRUE(shell().webview_exists("pane-slack"));
    EXPECT_TRUE(pane_shown("pane-slack"));
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-slack") == Rect{72, 0, 1208, 800}; }))
        << pane_rect("pane-slack");

    show_view(shell(), "muse");
    EXPECT_TRUE(pane_shown("pane-muse"));
    EXPECT_FALSE(pane_shown("pane-slack"));
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-muse") == Rect{72, 0, 1208, 800}; }))
        << pane_rect("pane-muse");

    // The user makes the window smaller: the panes follow.
    gtk_window_resize(GTK_WINDOW(window_widget(shell(), "main")), 1000, 700);
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-muse") == Rect{72, 0, 928, 700}; }))
        << pane_rect("pane-muse");

    show_view(shell(), "teams");
    EXPECT_FALSE(pane_shown("pane-muse"));
    EXPECT_FALSE(pane_shown("pane-slack"));
    show_view(shell(), "slack");
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-slack") == Rect{72, 0, 928, 700}; }))
        << pane_rect("pane-slack");
}

TEST_F(WindowsGui, the_rail_reporting_its_edge_moves_the_shown_pane) {
    show_view(shell(), "slack");
    ASSERT_EQ(invoke("main", "tavlin_set_pane_inset", "{px: 120}"), "resolved");
    EXPECT_TRUE(run_until([&] { return pane_rect("pane-slack") == Rect{120, 0, 1160, 800}; }))
        << pane_rect("pane-slack");
}

TEST_F(WindowsGui, a_sign_in_popup_opens_titled_from_its_page_and_closes_itself_with_its_clean_up) {
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize?client_id=t";
    ASSERT_EQ(value("main", "window.open('" + sign_in + "', 'signin', 'width=600,height=400'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists("popup-1"); }));
    ASSERT_TRUE(run_until([&] { return shell().window_is_visible("popup-1").value_or(false); }));
    EXPECT_TRUE(logged("child window created: popup-1 profile=teams host=login.microsoftonline.com"));
    EXPECT_TRUE(logged("popup registered: popup-1 opener=main live children=1"));
    const double scale = shell().scale_factor("popup-1").value();
    EXPECT_TRUE(run_until([&] { return shell().inner_size("popup-1").value().width == unsigned(600 * scale); }));
    EXPECT_EQ(shell().inner_size("popup-1").value().height, unsigned(400 * scale));

    // The sign-in page as the service would serve it, once the engine's own
    // attempt to reach the service (there is no network here) is over.
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("popup-1").value_or("") == sign_in &&
               !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
    }));
    load_page("popup-1", "<html><head><title>Sign in to your account</title></head><body>sign in</body></html>",
              sign_in);
    EXPECT_TRUE(run_until([&] {
        return std::string(gtk_window_get_title(GTK_WINDOW(window_widget(shell(), "popup-1")))) ==
               "Sign in to your account";
    }));

    // The popup's page speaks under its own label, not its opener's.
    EXPECT_EQ(invoke("popup-1", "tavlin_set_window_mode", "{mode: 'dark'}"), "resolved");
    EXPECT_TRUE(logged("mode report IGNORED from popup-1: dark"));

    // Sign-in ends: the page closes its own window.
    ASSERT_EQ(value("popup-1", "setTimeout(() => window.close(), 0); return true"), "true");
    ASSERT_TRUE(run_until([&] { return logged("popup resync: popup-1 gone; opener=main live children=0"); }));
    EXPECT_FALSE(shell().window_exists("popup-1"));
    auto lines = log();
    const auto first = std::find(lines.begin(), lines.end(), "child window close requested: popup-1");
    ASSERT_NE(first, lines.end());
    EXPECT_EQ(std::vector<std::string>(first, lines.end()),
              (std::vector<std::string>{"child window close requested: popup-1",
                                        "popup cleanup queued: popup-1 (opener=main, live children=0)",
                                        "child window destroyed: popup-1",
                                        "popup resync: popup-1 gone; opener=main live children=0"}));
}

TEST_F(WindowsGui, a_page_closing_the_main_window_leaves_it_shown) {
    // The engine lets a page close its window while its history holds one
    // entry; the close must reach the shell for the case to mean anything.
    int closes = 0;
    SignalConnection heard(webview_widget(shell(), "main"), "close",
                           G_CALLBACK(+[](WebKitWebView*, gpointer data) { ++*static_cast<int*>(data); }), &closes);
    ASSERT_EQ(value("main", "return history.length"), "1");
    ASSERT_EQ(value("main", "setTimeout(() => window.close(), 0); return true"), "true");
    ASSERT_TRUE(run_until([&] { return closes == 1; }));
    run_for(200ms);
    EXPECT_TRUE(shell().window_exists("main"));
    EXPECT_TRUE(shell().window_is_visible("main").value_or(false));
    EXPECT_FALSE(logged("close requested -> hidden"));
}

TEST_F(WindowsGui, a_window_asked_for_an_outside_host_opens_nothing_and_goes_to_the_browser) {
    EXPECT_EQ(value("main", "return window.open('https://example.org/report') === null"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/report"});
    run_for(200ms);
    EXPECT_EQ(shell().webview_window_labels(), std::vector<std::string>{"main"});
    EXPECT_TRUE(logged("new-window externalized: from=main host=example.org"));
}

TEST_F(WindowsGui, a_muse_popup_runs_no_page_script_and_its_page_commands_are_refused) {
    show_view(shell(), "muse");
    load_page("pane-muse", "<html><body>muse</body></html>", "https://claude.ai/");
    ASSERT_EQ(value("pane-muse", "window.open('https://claude.ai/settings'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return shell().window_exists("muse-popup-1"); }));
    ASSERT_TRUE(run_until([&] {
        return shell().current_url("muse-popup-1").value_or("") == "https://claude.ai/settings" &&
               !webkit_web_view_is_loading(webview_widget(shell(), "muse-popup-1"));
    }));
    load_page("muse-popup-1", "<html><body>settings</body></html>", "https://claude.ai/settings");

    EXPECT_EQ(value("muse-popup-1", "return Object.keys(window).filter(k => k.startsWith('__tavlin')).length"), "0");
    EXPECT_EQ(invoke("muse-popup-1", "tavlin_show_view", "{view: 'teams'}").rfind("rejected", 0), 0u);
    EXPECT_EQ(active_view(shell()), "muse");
}

TEST_F(WindowsGui, the_copilot_and_full_slack_windows_open_once_however_often_they_are_asked_for) {
    for (int i = 0; i < 3; ++i) {
        handle_menu(shell(), {"copilot-in-tavlin"});
        handle_menu(shell(), {"slack-full-window"});
        run_for(50ms);
    }
    auto windows = shell().webview_window_labels();
    std::sort(windows.begin(), windows.end());
    EXPECT_EQ(windows, (std::vector<std::string>{"copilot", "main", "slack-full"}));
    const auto lines = log();
    for (const char* line : {"popup registered: copilot opener=main live children=1",
                             "popup registered: slack-full opener=main live children=2"})
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << line;
    EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(window_widget(shell(), "copilot")))), "Copilot");
}

// Stands in for the network as the web views' proxy: it answers the Safe
// Links host itself, as a tenant's service would, and refuses every other
// request, tunnels included, with 502.
class SafeLinksProxy {
public:
    SafeLinksProxy()
        : server_(window_shell::gtk::GObjectPtr<SoupServer>::adopt(soup_server_new(nullptr, nullptr))),
          port_(window_shell::gtk::testing::listen_on_loopback(server_.get(), on_request, this)) {}
    ~SafeLinksProxy() { soup_server_disconnect(server_.get()); }
    SafeLinksProxy(const SafeLinksProxy&) = delete;
    SafeLinksProxy& operator=(const SafeLinksProxy&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The Safe Links requests, as their queries.
    std::vector<std::string> safelinks_queries;

private:
    static void on_request(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data) {
        auto* proxy = static_cast<SafeLinksProxy*>(data);
        GUri* uri = soup_server_message_get_uri(message);
        const std::string method = soup_server_message_get_method(message);
        const std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : "";
        const std::string query = g_uri_get_query(uri) != nullptr ? g_uri_get_query(uri) : "";
        if (method == "CONNECT" || !host.ends_with("." + std::string(services::SAFELINKS_HOST))) {
            soup_server_message_set_status(message, 502, nullptr);
            return;
        }
        proxy->safelinks_queries.push_back(query);
        if (query.starts_with("redirect-secure")) {
            soup_server_message_set_redirect(message, 302, "https://example.org/clean");
            return;
        }
        if (query.starts_with("redirect")) {
            soup_server_message_set_redirect(message, 302, "http://example.org/clean");
            return;
        }
        const std::string page =
            "<html><body>checking<script>setTimeout(function () { location.href = "
            "'http://example.org/forwarded'; }, 100);</script></body></html>";
        soup_server_message_set_status(message, 200, nullptr);
        soup_server_message_set_response(message, "text/html", SOUP_MEMORY_COPY, page.data(), page.size());
    }

    window_shell::gtk::GObjectPtr<SoupServer> server_;
    int port_ = 0;
};

class SafeLinksGui : public WindowsGui {
protected:
    void SetUp() override {
        network_proxy_ = proxy_.address();
        WindowsGui::SetUp();
    }
    // The close of the popup as the user's close writes it.
    void expect_closed_like_the_user_closes_it(const std::string& label) {
        ASSERT_TRUE(run_until([&] { return logged("popup resync: " + label + " gone; opener=main live children=0"); }));
        EXPECT_FALSE(shell().window_exists(label));
        const auto lines = log();
        const auto first = std::find(lines.begin(), lines.end(), "child window close requested: " + label);
        ASSERT_NE(first, lines.end());
        EXPECT_EQ(std::vector<std::string>(first, lines.end()),
                  (std::vector<std::string>{"child window close requested: " + label,
                                            "popup cleanup queued: " + label + " (opener=main, live children=0)",
                                            "child window destroyed: " + label,
                                            "popup resync: " + label + " gone; opener=main live children=0"}));
    }

    SafeLinksProxy proxy_;
};

TEST_F(SafeLinksGui, a_link_the_service_forwards_by_http_redirect_goes_to_the_browser_and_leaves_no_window) {
    const std::string link = "http://nam12." + std::string(services::SAFELINKS_HOST) +
                             "/?redirect&url=http%3A%2F%2Fexample.org%2Fclean";
    ASSERT_EQ(value("main", "window.open('" + link + "'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return logged("popup registered: popup-1 opener=main live children=1"); }));
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"http://example.org/clean"});
    EXPECT_EQ(proxy_.safelinks_queries, std::vector<std::string>{"redirect&url=http%3A%2F%2Fexample.org%2Fclean"});
    expect_closed_like_the_user_closes_it("popup-1");
}

TEST_F(SafeLinksGui, a_redirect_to_a_secure_outside_address_leaves_no_window_either) {
    // The outside host is unreachable here (the proxy refuses the tunnel),
    // so the engine's load fails before any response: the same rule holds.
    const std::string link = "http://nam12." + std::string(services::SAFELINKS_HOST) + "/?redirect-secure";
    ASSERT_EQ(value("main", "window.open('" + link + "'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"https://example.org/clean"});
    expect_closed_like_the_user_closes_it("popup-1");
}

TEST_F(SafeLinksGui, an_interstitial_that_forwards_by_script_is_still_dismissed) {
    const std::string link = "http://nam12." + std::string(services::SAFELINKS_HOST) +
                             "/?script&url=http%3A%2F%2Fexample.org%2Fforwarded";
    ASSERT_EQ(value("main", "window.open('" + link + "'); return true"), "true");
    ASSERT_TRUE(run_until([&] { return !opened().empty(); }));
    EXPECT_EQ(opened(), std::vector<std::string>{"http://example.org/forwarded"});
    expect_closed_like_the_user_closes_it("popup-1");
    // The page had loaded: the Safe Links dismissal closed it.
    EXPECT_TRUE(logged("safelinks dismiss: popup-1 -> close window"));
}

// A page that notes, as it loads, which of its stored data it still finds.
const std::string STORED_DATA_PAGE =
    "<html><body><script>window.seenAtLoad = document.cookie + '|' + localStorage.getItem('k');</script></body>"
    "</html>";

// A web view whose page comes from a local server, so that a reload fetches
// it again, holds a cookie and a local-storage entry in the shared store.
class ResetCacheGui : public WindowsGui {
protected:
    void SetUp() override {
        WindowsGui::SetUp();
        server_.page("/stored", STORED_DATA_PAGE);
        build("popup-7");
        connection_ = SignalConnection(webview_widget(shell(), "popup-7"), "load-changed", G_CALLBACK(on_load), &loads_);
        ASSERT_TRUE(shell().navigate("popup-7", server_.url("/stored")).ok());
        ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
        ASSERT_EQ(value("popup-7", "return window.seenAtLoad"), "\"|null\"");
        ASSERT_EQ(value("popup-7",
                        "document.cookie = 'tavlin=1; path=/; max-age=3600'; localStorage.setItem('k', 'v'); "
                        "return document.cookie"),
                  "\"tavlin=1\"");
        loads_ = 0;
    }

    static void on_load(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
        if (event == WEBKIT_LOAD_FINISHED) ++*static_cast<int*>(data);
    }

    void answer(gint response) {
        ASSERT_TRUE(run_until([&] { return message_dialog_widget(shell()) != nullptr; }));
        gtk_dialog_response(GTK_DIALOG(message_dialog_widget(shell())), response);
    }

    window_shell::gtk::testing::LocalServer server_;
    int loads_ = 0;
    SignalConnection connection_;
};

TEST_F(ResetCacheGui, cancel_keeps_the_cookie_and_the_local_storage) {
    confirmed_reset_cache(shell(), "popup-7");
    answer(GTK_RESPONSE_CANCEL);
    ASSERT_TRUE(run_until([&] { return logged("reset-cache: cancelled at confirmation"); }));
    run_for(300ms);
    EXPECT_EQ(loads_, 0);

    ASSERT_TRUE(shell().reload("popup-7").ok());
    ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
    EXPECT_EQ(value("popup-7", "return window.seenAtLoad"), "\"tavlin=1|v\"");
}

TEST_F(ResetCacheGui, ok_clears_the_store_and_the_page_reloads_after_the_clearing) {
    confirmed_reset_cache(shell(), "popup-7");
    answer(GTK_RESPONSE_OK);
    ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
    EXPECT_TRUE(logged("reset-cache: CONFIRMED — clearing all browsing data"));
    // Had the page reloaded before the data was gone, it would have seen it.
    EXPECT_EQ(value("popup-7", "return window.seenAtLoad"), "\"|null\"");
    EXPECT_EQ(value("popup-7", "return document.cookie"), "\"\"");
    EXPECT_EQ(value("popup-7", "return localStorage.getItem('k')"), "null");
}

TEST_F(ResetCacheGui, ok_after_the_web_view_went_still_clears_the_shared_store) {
    build("popup-8");
    confirmed_reset_cache(shell(), "popup-8");
    ASSERT_TRUE(shell().destroy_window("popup-8").ok());
    answer(GTK_RESPONSE_OK);
    ASSERT_TRUE(run_until([&] { return logged("reset-cache: CONFIRMED — clearing all browsing data"); }));
    run_for(500ms);
    EXPECT_EQ(loads_, 0);

    ASSERT_TRUE(shell().reload("popup-7").ok());
    ASSERT_TRUE(run_until([&] { return loads_ == 1; }));
    EXPECT_EQ(value("popup-7", "return window.seenAtLoad"), "\"|null\"");
}

}  // namespace
}  // namespace tavlin
