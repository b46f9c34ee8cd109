// Page calls of the running application in real WebKitGTK: every call
// reaches the application from the web view whose page made it, whatever
// the other web views show. Fixture pages are loaded at the service hosts
// as their base address, so no case reaches the network.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "gtk_test_support.hpp"
#include "browsing/main_window.hpp"
#include "manifest/permission_table.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell_test_support.hpp"

namespace tavlin {
namespace {

const std::string TEAMS = "https://teams.microsoft.com/";
const std::string FROM_TEST = "fromTest";

// The application's own permission table and dispatcher, noting which web
// view each call reached the dispatcher from.
class PageCallsGui : public window_shell::gtk::testing::GtkShellTest {
protected:
    void SetUp() override {
        GtkShellTest::SetUp();
        auto table = manifest::build_permission_table();
        ASSERT_TRUE(table.ok());
        auto shared = std::make_shared<manifest::PermissionTable>(std::move(table.value()));
        admits_ = [shared](std::string_view command, std::string_view window, std::string_view url) {
            return shared->admits(command, window, url);
        };
        command_hook_ = [this](window_shell::CommandCall& call) {
            if (call.argument(FROM_TEST) != nullptr) reached_.emplace_back(call.name(), call.webview_label());
            return handle_command(call);
        };
        ASSERT_TRUE(build_main_window(shell()).ok());
        settle("main");
        load_page("main", "<html><body><p>teams</p></body></html>", TEAMS);
    }

    void settle(const std::string& label) {
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), label)); }));
    }

    // A popup of main showing the Teams page, at the very address main
    // shows.
    void open_teams_popup() {
        ASSERT_EQ(value("main", "window.open('" + TEAMS + "', 'second'); return true"), "true");
        ASSERT_TRUE(run_until([&] { return shell().window_exists("popup-1"); }));
        ASSERT_TRUE(run_until([&] {
            return shell().current_url("popup-1").value_or("") == TEAMS &&
                   !webkit_web_view_is_loading(webview_widget(shell(), "popup-1"));
        }));
        load_page("popup-1", "<html><body><p>teams again</p></body></html>", TEAMS);
        ASSERT_EQ(shell().current_url("main").value(), shell().current_url("popup-1").value());
    }

    std::string invoke(const std::string& label, const std::string& command, const std::string& args) {
        const auto result = call(label, "try { return {value: await window.__TAVLIN_SHELL__.core.invoke('" +
                                            command + "', Object.assign({" + FROM_TEST + ": true}, " + args +
                                            "))}; } catch (e) { return {error: String(e)}; }");
        if (!result.ok) return "script failed: " + result.error;
        const auto settled = nlohmann::json::parse(result.json);
        return settled.contains("error") ? "rejected: " + settled["error"].get<std::string>()
                                         : "resolved " + settled["value"].dump();
    }

    bool logged(const std::string& line) const {
        const auto lines = testing::diag_log_messages(*shell_->data_dir());
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The calls of the given commands that the test made (a key the
    // commands ignore marks them) and that reached the dispatcher, in order,
    // with the label of the calling web view. The page scripts of main and
    // the popup make calls of their own meanwhile, mode reports among them.
    std::vector<std::pair<std::string, std::string>> reached(const std::vector<std::string>& commands) const {
        std::vector<std::pair<std::string, std::string>> found;
        for (const auto& entry : reached_)
            if (std::find(commands.begin(), commands.end(), entry.first) != commands.end()) found.push_back(entry);
        return found;
    }

    std::vector<std::pair<std::string, std::string>> reached_;
};

TEST_F(PageCallsGui, main_and_a_popup_on_the_same_address_each_call_under_their_own_label) {
    open_teams_popup();
    EXPECT_EQ(invoke("main", "tavlin_set_badge", "{title: '(2) Chat | Microsoft Teams'}"), "resolved null");
    EXPECT_EQ(invoke("popup-1", "tavlin_set_window_mode", "{mode: 'dark'}"), "resolved null");
    EXPECT_TRUE(logged("mode report IGNORED from popup-1: dark"));
    EXPECT_FALSE(logged("mode report: dark"));
    EXPECT_EQ(invoke("main", "tavlin_teams_dump_report", "{text: 'from main'}"), "resolved null");
    EXPECT_EQ(invoke("popup-1", "tavlin_teams_dump_report", "{text: 'from the popup'}"), "resolved null");
    EXPECT_EQ(reached({"tavlin_set_badge", "tavlin_set_window_mode", "tavlin_teams_dump_report"}),
              (std::vector<std::pair<std::string, std::string>>{
                            {"tavlin_set_badge", "main"},
                            {"tavlin_set_window_mode", "popup-1"},
                            {"tavlin_teams_dump_report", "main"},
                            {"tavlin_teams_dump_report", "popup-1"},
                        }));
}

TEST_F(PageCallsGui, a_popup_whose_opener_is_gone_still_gets_its_answers) {
    open_teams_popup();
    ASSERT_TRUE(shell().destroy_window("main").ok());
    ASSERT_FALSE(shell().webview_exists("main"));
    EXPECT_EQ(invoke("popup-1", "tavlin_set_window_mode", "{mode: 'light'}"), "resolved null");
    EXPECT_TRUE(logged("mode report IGNORED from popup-1: light"));
    EXPECT_EQ(invoke("popup-1", "tavlin_set_badge", "{title: 3}").rfind("rejected: ", 0), 0u);
    EXPECT_EQ(reached({"tavlin_set_badge", "tavlin_set_window_mode"}),
              (std::vector<std::pair<std::string, std::string>>{{"tavlin_set_window_mode", "popup-1"},
                                                                          {"tavlin_set_badge", "popup-1"}}));
}

// Only the document a web view shows calls for it. A popup keeps main's
// invoke; once main has moved on, a call through it comes from a document
// main no longer shows (kept for going back, or left behind) and never
// reaches the application, even where main has moved on to a page no
// grant admits. (The engine no longer runs that document's tasks, so its
// promise does not settle where the popup could see it.) Main's new
// document calls as usual.
TEST_F(PageCallsGui, a_document_its_web_view_no_longer_shows_cannot_call) {
    open_teams_popup();
    ASSERT_EQ(value("popup-1", "window.held = opener.__TAVLIN_SHELL__.core.invoke; return true"), "true");
    // The popup calls through the held function, then makes a call of its
    // own and waits for its answer: both go to the application over the
    // one channel of their web process, in order, so the held call has
    // been delivered, if it was sent at all, once the popup's is answered.
    const auto call_held_then_own = [&](const std::string& text) {
        return value("popup-1", "const held = window.held('tavlin_teams_dump_report', {" + FROM_TEST + ": true, text: '" +
                                    text + "'}); held.then(() => {}, () => {});"
                                    "await window.__TAVLIN_SHELL__.core.invoke('tavlin_slack_dump_report', {" +
                                    FROM_TEST + ": true, text: 'x'});"
                                    "return typeof held.then === 'function'");
    };

    load_page("main", "<html><body><p>elsewhere</p></body></html>", "https://claude.ai/");
    EXPECT_EQ(call_held_then_own("from the page main left"), "true");
    EXPECT_EQ(invoke("main", "tavlin_teams_dump_report", "{text: 'from claude'}"),
              "rejected: Error: command tavlin_teams_dump_report not allowed");

    load_page("main", "<html><body><p>teams again</p></body></html>", TEAMS);
    EXPECT_EQ(call_held_then_own("from the page main left, on teams again"), "true");
    EXPECT_EQ(invoke("main", "tavlin_teams_dump_report", "{text: 'from the page main shows'}"), "resolved null");
    EXPECT_EQ(reached({"tavlin_teams_dump_report", "tavlin_slack_dump_report"}),
              (std::vector<std::pair<std::string, std::string>>{{"tavlin_slack_dump_report", "popup-1"},
                                                                {"tavlin_slack_dump_report", "popup-1"},
                                                                {"tavlin_teams_dump_report", "main"}}));
}

}  // namespace
}  // namespace tavlin
