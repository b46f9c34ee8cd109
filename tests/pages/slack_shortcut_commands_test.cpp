/*
 * Tests the Slack shortcut commands against a fake shell that writes into a temporary data
 * directory: pinning, removing, listing and opening pinned channels, and sending the menu's pin
 * request to the right Slack view. The fixture opens a "main" webview window and keeps one
 * SlackShortcutsState that the commands change in place. It reads the saved slack-shortcuts.json
 * byte for byte and counts the refresh scripts evaluated in main, so each test can check state,
 * file and rail together. SlackPaneCalls from panes() record every shown view and build
 * "pane-slack" on demand, the way the shell would.
 */
#include "pages/slack_shortcut_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_webview_window.hpp"
#include "shell_test_support.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::pages {
namespace {

using testing::diag_log_messages;
using testing::open_webview_window;
using testing::TemporaryDataDir;
using testing::with_data_dir;

// Guarded so evaluating it is harmless on a page that never defined the refresh hook; refreshes()
// counts these in main.
constexpr const char* REFRESH = "window.__tavlinRefreshSlackShortcuts && window.__tavlinRefreshSlackShortcuts()";
// The script that asks a Slack page to pin its own current channel.
constexpr const char* PIN = "window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()";

// channel_url(3) gives .../client/T01/C103, and channel_id(3) gives T01-C103, the id a pin derives
// from that address.
std::string channel_url(int n) { return "https://app.slack.com/client/T01/C" + std::to_string(100 + n); }
std::string channel_id(int n) { return "T01-C" + std::to_string(100 + n); }

class SlackShortcutCommandsTest : public ::testing::Test {
protected:
    // dir is declared before app, so the data directory exists when the shell is built on it.
    SlackShortcutCommandsTest() : app(with_data_dir(dir)) { open_webview_window(app, "main", "https://teams.microsoft.com/"); }

    // Binary mode keeps the file's exact bytes, newlines included, for whole-text comparisons.
    std::string file_text() const {
        std::ifstream file(dir.path() / "slack-shortcuts.json", std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }
    std::size_t refreshes() const {
        std::size_t count = 0;
        for (const auto& script : app.evaluated_scripts("main")) count += script == REFRESH;
        return count;
    }
    // The ASSERT inside a void helper leaves only this helper on failure, not the calling test.
    void add_slack_pane() {
        window_shell::WebViewSpec pane;
        pane.label = "pane-slack";
        ASSERT_TRUE(app.add_child_webview("main", pane, {0, 0}, {100, 100}).ok());
    }
    // View switching as the shell does it, reduced to what these commands
    // rely on: showing "slack" builds the pane on first use.
    SlackPaneCalls panes() {
        // Showing "slack" builds the pane on first use, as the shell does.
        return {[this](std::string_view view) {
                    shown.emplace_back(view);
                    if (view == "slack" && !app.webview_exists("pane-slack")) add_slack_pane();
                },
                [this]() -> std::optional<std::string> {
                    ensured += 1;
                    if (!app.webview_exists("pane-slack")) add_slack_pane();
                    return std::string("pane-slack");
                }};
    }
    void pin_many(int count) {
        // Every channel here is new, so all of them must be accepted.
        for (int n = 0; n < count; ++n) ASSERT_TRUE(tavlin_pin_slack_channel(app, state, "c", channel_url(n)));
    }

    TemporaryDataDir dir;
    window_shell::FakeShell app;
    SlackShortcutsState state;
    std::vector<std::string> shown;
    int ensured = 0;
};

TEST_F(SlackShortcutCommandsTest, pin_stores_the_canonical_address_and_the_clean_name) {
    // Spaces and the leading '#' are stripped from the name, and the thread path and query are cut
    // from the address.
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "  #general ",
                                         "https://app.slack.com/client/T01/C02/thread/C02-1?x=1"));
    const std::vector<SlackShortcut> expected = {{"T01-C02", "general", "https://app.slack.com/client/T01/C02"}};
    EXPECT_EQ(state.shortcuts, expected);
    // The file is pretty-printed with a two-space indent and no trailing newline, while the getter
    // answers compact JSON.
    EXPECT_EQ(file_text(), "[\n  {\n    \"id\": \"T01-C02\",\n    \"name\": \"general\",\n"
                           "    \"url\": \"https://app.slack.com/client/T01/C02\"\n  }\n]");
    EXPECT_EQ(refreshes(), 1u);
    EXPECT_EQ(tavlin_get_slack_shortcuts(state),
              R"([{"id":"T01-C02","name":"general","url":"https://app.slack.com/client/T01/C02"}])");
}

TEST_F(SlackShortcutCommandsTest, pin_again_replaces_in_place) {
    pin_many(3);
    // Pinning channel 1 again keeps its slot and its id; refreshes are 3 for the first pins plus 1
    // for the replacement.
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "renamed", channel_url(1) + "/thread/x"));
    ASSERT_EQ(state.shortcuts.size(), 3u);
    EXPECT_EQ(state.shortcuts[1].id, channel_id(1));
    EXPECT_EQ(state.shortcuts[1].name, "renamed");
    EXPECT_EQ(refreshes(), 4u);
}

// A pin that cannot be saved would be gone at the next start: the page is
// told it did not work, and the list and the rail stay as saved.
TEST_F(SlackShortcutCommandsTest, a_pin_that_cannot_be_saved_answers_false_and_changes_nothing) {
    pin_many(2);
    const auto file = dir.path() / "slack-shortcuts.json";
    const std::string saved = file_text();
    // A directory in the file's place makes every save fail.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    const std::vector<SlackShortcut> before = state.shortcuts;

    EXPECT_FALSE(tavlin_pin_slack_channel(app, state, "new", channel_url(5)));
    // A failed replacement also leaves the old name in place and sends no refresh.
    EXPECT_FALSE(tavlin_pin_slack_channel(app, state, "renamed", channel_url(1)));

    EXPECT_EQ(state.shortcuts, before);
    EXPECT_EQ(refreshes(), 2u);
    std::filesystem::remove(file);
    // Re-pinning channel 1 as "c" must reproduce the saved bytes exactly, showing the failed pins
    // changed nothing.
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "c", channel_url(1)));
    EXPECT_EQ(file_text(), saved);
}

TEST_F(SlackShortcutCommandsTest, refuses_addresses_that_are_not_channels) {
    // A D-prefixed DM, a workspace with no channel, another host and a non-address are all refused
    // before anything is written or pushed.
    for (const char* url : {"https://app.slack.com/client/T01/D02", "https://app.slack.com/client/T01",
                            "https://evil.example/client/T01/C02", "not a url"})
        EXPECT_FALSE(tavlin_pin_slack_channel(app, state, "x", url)) << url;
    EXPECT_TRUE(state.shortcuts.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "slack-shortcuts.json"));
    EXPECT_EQ(refreshes(), 0u);
}

TEST_F(SlackShortcutCommandsTest, the_25th_channel_is_refused_and_the_24_can_be_pinned_again) {
    // 24 pins is the ceiling: a new 25th channel is refused with the file untouched, while a
    // channel already pinned can still be replaced.
    pin_many(24);
    const std::string before = file_text();
    EXPECT_FALSE(tavlin_pin_slack_channel(app, state, "new", channel_url(24)));
    EXPECT_EQ(state.shortcuts.size(), 24u);
    EXPECT_EQ(file_text(), before);
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "again", channel_url(23)));
    EXPECT_EQ(state.shortcuts[23].name, "again");
    EXPECT_NE(file_text(), before);
}

TEST_F(SlackShortcutCommandsTest, a_30_record_file_refuses_new_pins_but_keeps_working) {
    std::vector<SlackShortcut> thirty;
    for (int n = 0; n < 30; ++n) thirty.push_back({channel_id(n), "c", channel_url(n)});
    // The file is written directly with 30 records, more than a pin would allow, and loading keeps
    // all 30.
    persist_slack_shortcuts(app, thirty);
    state.shortcuts = load_slack_shortcuts(app);
    ASSERT_EQ(state.shortcuts.size(), 30u);

    // Over the ceiling, new channels are refused, but replacing and removing still work, and the
    // removal is saved.
    EXPECT_FALSE(tavlin_pin_slack_channel(app, state, "new", channel_url(30)));
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "old", channel_url(29)));
    EXPECT_TRUE(tavlin_remove_slack_shortcut(app, state, channel_id(0)));
    EXPECT_EQ(state.shortcuts.size(), 29u);
    EXPECT_EQ(load_slack_shortcuts(app).size(), 29u);
}

TEST_F(SlackShortcutCommandsTest, remove_deletes_every_record_with_the_id) {
    // Two records share channel 1's id; removal must drop both of them.
    state.shortcuts = {{channel_id(1), "a", channel_url(1)}, {channel_id(2), "b", channel_url(2)},
                       {channel_id(1), "c", channel_url(1)}};
    EXPECT_TRUE(tavlin_remove_slack_shortcut(app, state, channel_id(1)));
    const std::vector<SlackShortcut> left = {{channel_id(2), "b", channel_url(2)}};
    EXPECT_EQ(state.shortcuts, left);
    EXPECT_EQ(load_slack_shortcuts(app), left);
    EXPECT_EQ(refreshes(), 1u);
}

TEST_F(SlackShortcutCommandsTest, removing_an_unknown_id_writes_nothing) {
    pin_many(1);
    // The file is deleted first, so any save during the failed removal would show up as a new
    // file.
    std::filesystem::remove(dir.path() / "slack-shortcuts.json");
    EXPECT_FALSE(tavlin_remove_slack_shortcut(app, state, "T01-C999"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "slack-shortcuts.json"));
    EXPECT_EQ(refreshes(), 1u);
}

TEST_F(SlackShortcutCommandsTest, a_pin_replaces_the_first_of_two_same_ids) {
    // With duplicate ids a pin replaces only the first match.
    state.shortcuts = {{channel_id(1), "a", channel_url(1)}, {channel_id(1), "b", channel_url(1)}};
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "z", channel_url(1)));
    EXPECT_EQ(state.shortcuts[0].name, "z");
    EXPECT_EQ(state.shortcuts[1].name, "b");
}

TEST_F(SlackShortcutCommandsTest, without_main_nothing_is_pushed) {
    // With no main window there is nowhere to send the refresh, yet the pin still succeeds.
    ASSERT_TRUE(app.destroy_window("main").ok());
    EXPECT_TRUE(tavlin_pin_slack_channel(app, state, "x", channel_url(1)));
}

TEST_F(SlackShortcutCommandsTest, open_with_null_shows_the_slack_view_even_with_no_pins) {
    // No address just shows the Slack view; the pane is never ensured.
    EXPECT_TRUE(tavlin_open_slack_shortcut(app, state, std::nullopt, panes()));
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
    EXPECT_EQ(ensured, 0);
}

TEST_F(SlackShortcutCommandsTest, open_only_pinned_channels_and_navigate_the_pane_to_the_canonical_address) {
    pin_many(2);
    add_slack_pane();
    // The pane sits on a thread of channel 0, so a navigation back to the channel address is
    // visible.
    app.set_current_url("pane-slack", channel_url(0) + "/thread/x");

    // An unpinned channel and a DM are refused: no navigation and no view shown.
    EXPECT_FALSE(tavlin_open_slack_shortcut(app, state, channel_url(7), panes()));
    EXPECT_FALSE(tavlin_open_slack_shortcut(app, state, std::string("https://app.slack.com/client/T01/D1"), panes()));
    EXPECT_EQ(app.current_url("pane-slack").value(), channel_url(0) + "/thread/x");
    EXPECT_TRUE(shown.empty());

    // A thread address with a query reduces to the pinned channel, and the pane goes to the
    // canonical address.
    EXPECT_TRUE(tavlin_open_slack_shortcut(app, state, channel_url(0) + "/thread/y?z=1", panes()));
    EXPECT_EQ(app.current_url("pane-slack").value(), channel_url(0));
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
}

TEST_F(SlackShortcutCommandsTest, opening_a_pinned_channel_without_a_pane_builds_it_and_navigates_it) {
    pin_many(1);
    // With no pane, ensure builds one and it gets exactly one navigation.
    EXPECT_TRUE(tavlin_open_slack_shortcut(app, state, channel_url(0), panes()));
    EXPECT_EQ(ensured, 1);
    EXPECT_EQ(app.webview("pane-slack")->navigations, std::vector<std::string>{channel_url(0)});
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
}

TEST_F(SlackShortcutCommandsTest, opening_the_channel_already_shown_does_not_reload) {
    pin_many(1);
    add_slack_pane();
    // The pane is already on the channel, so there is no navigation and no reload.
    app.set_current_url("pane-slack", channel_url(0));
    EXPECT_TRUE(tavlin_open_slack_shortcut(app, state, channel_url(0), panes()));
    EXPECT_TRUE(app.webview("pane-slack")->navigations.empty());
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
}

TEST_F(SlackShortcutCommandsTest, a_pane_that_cannot_be_had_still_shows_the_view) {
    pin_many(1);
    SlackPaneCalls no_pane = panes();
    // An ensure that yields no pane still answers true and shows the view.
    no_pane.ensure_slack_pane = [] { return std::optional<std::string>(); };
    EXPECT_TRUE(tavlin_open_slack_shortcut(app, state, channel_url(0), no_pane));
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
}

TEST_F(SlackShortcutCommandsTest, get_answers_an_empty_array_for_no_pins) {
    EXPECT_EQ(tavlin_get_slack_shortcuts(state), "[]");
}

TEST_F(SlackShortcutCommandsTest, menu_pin_goes_to_the_focused_full_window) {
    // The focused full Slack window gets the pin script, the pane gets nothing and the view is not
    // switched.
    open_webview_window(app, "slack-full", channel_url(1));
    add_slack_pane();
    app.set_focused_window("slack-full");
    pin_current_slack_channel(app, panes());
    EXPECT_EQ(app.evaluated_scripts("slack-full"), std::vector<std::string>{PIN});
    EXPECT_TRUE(app.evaluated_scripts("pane-slack").empty());
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(diag_log_messages(dir.path()), std::vector<std::string>{"pin: routing to the full Slack window"});
}

TEST_F(SlackShortcutCommandsTest, menu_pin_goes_to_the_pane_when_the_full_window_is_not_focused) {
    open_webview_window(app, "slack-full", channel_url(1));
    add_slack_pane();
    // With main focused the pin goes to the pane, after the Slack view is shown.
    app.set_focused_window("main");
    pin_current_slack_channel(app, panes());
    EXPECT_TRUE(app.evaluated_scripts("slack-full").empty());
    EXPECT_EQ(app.evaluated_scripts("pane-slack"), std::vector<std::string>{PIN});
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
    EXPECT_TRUE(diag_log_messages(dir.path()).empty());
}

TEST_F(SlackShortcutCommandsTest, menu_pin_without_any_slack_view_shows_the_pane_first_and_asks_it) {
    // No full window and no pane: showing "slack" builds the pane through panes(), and the pin
    // script goes there.
    pin_current_slack_channel(app, panes());
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
    EXPECT_EQ(app.evaluated_scripts("pane-slack"), std::vector<std::string>{PIN});
    EXPECT_TRUE(app.evaluated_scripts("main").empty());
}

TEST_F(SlackShortcutCommandsTest, menu_pin_with_no_pane_after_showing_evaluates_nothing) {
    // This show callback builds no pane and ensure is left empty, so there is nowhere to send the
    // pin.
    SlackPaneCalls no_pane{[this](std::string_view view) { shown.emplace_back(view); }, {}};
    pin_current_slack_channel(app, no_pane);
    EXPECT_EQ(shown, std::vector<std::string>{"slack"});
    EXPECT_TRUE(app.evaluated_scripts("main").empty());
    EXPECT_FALSE(app.webview_exists("pane-slack"));
}

}  // namespace
}  // namespace tavlin::pages
