// Who started a main-frame navigation, as the GTK shell tells its
// navigation callback, in real WebKitGTK: the user's presses go through the
// display, so these cases need one of their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gtk_test_support.hpp"
#include "local_server.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

// Loads everything on the Teams host and addresses holding "/inside";
// refuses the rest and hands it to the browser, noting who started it.
class GtkNavigationKinds : public GtkShellTest {
protected:
    // A window of its own for each case, so that nothing of one case's
    // refused load is left for the next.
    void build_window(const std::string& label) {
        auto spec = window_spec(label);
        spec.webview.on_navigation = [this](const std::string& url, NavigationKind kind) {
            asked_.push_back(url);
            kinds_.push_back(kind);
            if (url.rfind("https://teams.microsoft.com/", 0) == 0 || url.find("/inside") != std::string::npos)
                return true;
            shell().open_external(url);
            return false;
        };
        build(std::move(spec));
    }

    void load_teams(const std::string& label, const std::string& body) {
        load_page(label, "<html><body style='margin:0'>" + body + "</body></html>", "https://teams.microsoft.com/");
        asked_.clear();
        kinds_.clear();
    }

    bool opened_url(const std::string& url) const {
        const auto lines = opened();
        return std::find(lines.begin(), lines.end(), url) != lines.end();
    }

    LocalServer server_;
    std::vector<std::string> asked_;
    std::vector<NavigationKind> kinds_;
};

// Who started a main-frame navigation reaches the callback beside its
// address: only the user's own press on a link or a submit button counts
// as theirs; a script's, even one that clicks the link, does not, and a
// server's redirect is a redirect whoever started the navigation.
TEST_F(GtkNavigationKinds, tells_the_callback_who_started_each_navigation) {
    server_.redirect("/inside-redirect", "/landing");
    // One large target at the top left of the page, where the press goes.
    const auto target = [](const std::string& inner) {
        return "<div style='position:fixed;left:0;top:0;width:300px;height:120px'>" + inner + "</div>";
    };
    const auto link = [&](const std::string& href) {
        return target("<a id=go href='" + href + "' style='display:block;width:300px;height:120px'>go</a>");
    };
    const std::string outside = server_.url("/outside");
    struct Case {
        std::string name;
        std::string body;
        // Run in the page; empty: the user presses on the target.
        std::string script;
        std::string refused;
        NavigationKind kind;
    };
    const std::vector<Case> cases = {
        {"the user presses on a link", link(outside), "", outside, NavigationKind::UserLinkClick},
        {"the user presses a form's submit button",
         target("<form action='" + outside + "'><input type=submit style='width:300px;height:120px'></form>"), "",
         outside + "?", NavigationKind::UserFormSubmission},
        // A redirect keeps the kind of the navigation it redirects.
        {"the server redirects a link the user pressed", link(server_.url("/inside-redirect")), "",
         server_.url("/landing"), NavigationKind::UserLinkClick},
        {"the server redirects a form the user submitted",
         target("<form action='" + server_.url("/inside-redirect") +
                "'><input type=submit style='width:300px;height:120px'></form>"),
         "", server_.url("/landing"), NavigationKind::UserFormSubmission},
        {"the server redirects a script's navigation", "", "location.href = '" + server_.url("/inside-redirect") + "'",
         server_.url("/landing"), NavigationKind::Redirect},
        // The application's own evaluation of a script runs as the user's
        // gesture.
        {"the application's script clicks the link", link(outside), "document.getElementById('go').click()", outside,
         NavigationKind::UserLinkClick},
        {"a script sets the address", "", "location.href = '" + outside + "'", outside, NavigationKind::Other},
        {"the page's own script clicks the link, with no gesture of the user's",
         link(outside) + "<script>setTimeout(() => document.getElementById('go').click(), 100);</script>", "",
         outside, NavigationKind::Other},
        {"the page's own script submits a form", 
         "<form id=f action='" + outside + "'></form><script>setTimeout(() => document.getElementById('f').submit(), 100);</script>",
         "", outside + "?", NavigationKind::Other},
    };
    int number = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        const std::string label = "case-" + std::to_string(++number);
        build_window(label);
        GtkWidget* view = GTK_WIDGET(webview_widget(shell(), label));
        gtk_window_present(GTK_WINDOW(window_widget(shell(), label)));
        std::filesystem::remove(opened_file_);
        load_teams(label, row.body);
        if (!row.script.empty()) {
            ASSERT_EQ(value(label, row.script + "; return true"), "true");
        } else if (row.body.find("<script>") == std::string::npos) {
            ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(view) && gtk_widget_get_allocated_height(view) > 120; }));
            // The page has been painted, and takes presses.
            ASSERT_EQ(value(label, "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); "
                                   "return true"),
                      "true");
            EXPECT_EQ(press_at(view, 150, 60), view);
        }
        ASSERT_TRUE(run_until([&] { return opened_url(row.refused); })) << ::testing::PrintToString(asked_);
        ASSERT_EQ(asked_.size(), kinds_.size());
        const auto asked = std::find(asked_.begin(), asked_.end(), row.refused);
        ASSERT_NE(asked, asked_.end());
        EXPECT_EQ(int(kinds_[std::size_t(asked - asked_.begin())]), int(row.kind));
        ASSERT_TRUE(shell().destroy_window(label).ok());
    }
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
