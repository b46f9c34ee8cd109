// The rail's Slack buttons and the Slack pin in real WebKitGTK, through the
// real page API, permission table and dispatcher: the clicks reach the
// application's handlers, which show the Slack pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pages/pages_state.hpp"
#include "page_bench.hpp"
#include "browsing/view_switching.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;
using std::chrono::milliseconds;

const std::string TEAMS = "https://teams.microsoft.com/v2/";
const std::string PINNED = "https://app.slack.com/client/T01/C02";

const std::string TEAMS_PAGE = R"(<!doctype html><html><head><title>Chat | Microsoft Teams</title></head>
<body style="margin:0">
<div data-tid="app-bar" style="position:absolute;left:0;top:48px;width:68px;height:600px;display:flex;flex-direction:column">
<button id="chat" aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button>
</div></body></html>)";

const std::string SLACK_PAGE = R"(<!doctype html><html><head><title>general - Acme - Slack</title></head>
<body><div data-qa="channel_name">  #general </div></body></html>)";

std::string click_script(const std::string& caption) {
    return "var b = Array.from(document.querySelectorAll('#tavlin-rail-actions > button')).find("
           "function (b) { return b.querySelector('.tavlin-rail-label').textContent === '" +
           caption + "'; }); if (!b) throw new Error('no button " + caption + "'); b.click();";
}

class SlackShortcutGui : public PageBench {
protected:
    void teams_with_rail() {
        open_window("main", Profile::Teams, PageInvoke::Real);
        show("main", TEAMS_PAGE, TEAMS);
        advance("main", milliseconds(1600));
        ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length >= 3"));
    }
    void pin(const std::string& id, const std::string& name, const std::string& url) {
        auto* state = shell().states().find<SlackShortcutsState>();
        ASSERT_NE(state, nullptr);
        std::lock_guard lock(state->mutex);
        state->shortcuts.push_back({id, name, url});
    }
    bool pane_shown() {
        if (!shell().webview_exists("pane-slack")) return false;
        return gtk_widget_get_visible(GTK_WIDGET(webview_widget(shell(), "pane-slack"))) != FALSE;
    }
    // Asks the window's page to pin the channel it shows; the toast's text.
    std::string pin_current_channel(const std::string& window) {
        run(window, "window.__tavlinPinCurrentChannel();");
        EXPECT_TRUE(wait_for(window, "document.getElementById('tavlin-slack-toast')"));
        const json toast = read(window, "document.getElementById('tavlin-slack-toast').textContent");
        return toast.is_string() ? toast.get<std::string>() : toast.dump();
    }
    std::vector<SlackShortcut> pinned() {
        auto* state = shell().states().find<SlackShortcutsState>();
        if (state == nullptr) return {};
        std::lock_guard lock(state->mutex);
        return state->shortcuts;
    }
    // Clicks the rail button and waits for the Slack pane to be shown.
    void click_and_expect_the_pane(const std::string& caption) {
        show_view(shell(), "teams");
        ASSERT_FALSE(pane_shown());
        run("main", click_script(caption));
        EXPECT_TRUE(run_until([&] { return pane_shown(); })) << caption;
        EXPECT_EQ(active_view(shell()), "slack") << caption;
    }
};

TEST_F(SlackShortcutGui, the_rail_slack_add_and_channel_buttons_show_the_slack_pane) {
    teams_with_rail();
    ASSERT_FALSE(shell().webview_exists("pane-slack"));
    // No pins: the Slack button builds and shows the pane.
    click_and_expect_the_pane("Slack");
    EXPECT_EQ(calls_of("main", "tavlin_open_slack_shortcut").size(), 1u);

    // A pinned channel: the rail shows it and Add.
    pin("T01-C02", "general", PINNED);
    run("main", "window.__tavlinRefreshSlackShortcuts();");
    ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length === 4"));
    click_and_expect_the_pane("Add");
    click_and_expect_the_pane("general");
    EXPECT_TRUE(run_until([&] { return shell().current_url("pane-slack").value_or("") == PINNED; }))
        << shell().current_url("pane-slack").value_or("");
    const auto opened = calls_of("main", "tavlin_open_slack_shortcut");
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_EQ(opened[2].args, (json{{"url", PINNED}}));
}

// The engine keeps raw characters in location.href that an RFC 3986 parser
// refuses; the pin still stores the channel.
TEST_F(SlackShortcutGui, a_pin_at_an_address_with_raw_characters_is_stored) {
    open_window("slack-full", Profile::SlackFull, PageInvoke::Real);
    show("slack-full", SLACK_PAGE, "https://app.slack.com/client/T01/C02/thread/x|y?x=[1]&p=%zz#a|b#c");
    const json href = read("slack-full", "location.href");
    ASSERT_TRUE(href.is_string());
    EXPECT_NE(href.get<std::string>().find('|'), std::string::npos) << href;
    EXPECT_EQ(pin_current_channel("slack-full"), "Tavlin: pinned #general to the Teams rail");
    EXPECT_EQ(pinned(), (std::vector<SlackShortcut>{{"T01-C02", "general", PINNED}}));
}

// A pin the next start would not have is refused: the page tells the user
// it could not pin, and nothing is pinned.
TEST_F(SlackShortcutGui, a_pin_that_cannot_be_saved_is_told_as_not_pinned) {
    ASSERT_FALSE(data_dir().empty());
    std::filesystem::create_directories(data_dir() / "slack-shortcuts.json" / "in the way");
    open_window("slack-full", Profile::SlackFull, PageInvoke::Real);
    show("slack-full", SLACK_PAGE, PINNED);
    EXPECT_EQ(pin_current_channel("slack-full"), "Tavlin: could not pin this channel");
    ASSERT_NE(shell().states().find<SlackShortcutsState>(), nullptr);
    EXPECT_TRUE(pinned().empty());
    EXPECT_EQ(calls_of("slack-full", "tavlin_pin_slack_channel").size(), 1u);
}

}  // namespace
}  // namespace tavlin::pages::testing
