/*
 * Checks that handle_menu turns each menu event into its effect on a FakeShell: showing windows,
 * switching views, picking themes, running scripts in web views, handing addresses to the browser,
 * and writing log lines. MenuEventsTest builds the menu and the main window on a temporary data
 * directory, then closes the main window. Each effect is read back from the fake shell's records,
 * the theme state, theme.txt in the data directory, or the diagnostic log, usually by comparing
 * the log's length before and after. The MenuWalk tests take the items from the built menu bar
 * itself, turn each into an event with event_of, and check it against a table of expected effects.
 */
#include "shell/menu_events.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "browsing/browsing_state.hpp"
#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "shell/app_menu.hpp"
#include "theme/theme_state.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The application as the menu finds it once built: the menu's states
// registered and the main window closed (hidden).
class MenuEventsTest : public ::testing::Test {
protected:
    // with_data_dir(data_dir) needs data_dir already built, which holds because members initialise
    // in declaration order and data_dir is declared before shell; swapping the two declarations
    // would hand the shell an unconstructed directory.
    MenuEventsTest() : shell(testing::with_data_dir(data_dir)) {
        // A setup failure is recorded but construction carries on, so a broken build shows up as
        // failures here and then in the test body.
        EXPECT_TRUE(build_menu(shell).ok());
        EXPECT_TRUE(build_main_window(shell).ok());
        // Closing "main" gives every test a hidden main window, which is what lets the checks on
        // main's visibility tell an effect from the starting state.
        shell.request_close("main");
    }

    // Copies the name while holding the ThemeState's own mutex, so the string returned is taken
    // under the lock; it assumes the state is registered, which build_menu is expected to do.
    std::string current_theme() {
        auto* state = shell.states().find<ThemeState>();
        std::lock_guard lock(state->mutex);
        return state->name;
    }
    // Reads the whole file untrimmed, so a match against a bare theme id means the file holds
    // exactly that id with no newline; a missing file gives an empty string.
    std::string stored_theme() const {
        std::ifstream file(data_dir.path() / "theme.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // The full list of logged messages, read fresh on each call; tests keep its size before an
    // action so they can index or count only what the action added.
    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }
    // The theme whose item the Theme menu's radio group ticks.
    std::optional<std::string> ticked_theme() const { return shell.menu_choice("theme"); }

    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell;
};

TEST_F(MenuEventsTest, open_tavlin_shows_the_main_window) {
    handle_menu(shell, {"tray-open"});
    EXPECT_TRUE(shell.window("main")->visible);
}

// The fake shell reports the exit by throwing FakeExit instead of ending the process, so
// ADD_FAILURE runs only if handle_menu returns normally.
TEST_F(MenuEventsTest, quit_ends_the_application_with_status_0) {
    try {
        handle_menu(shell, {"tray-quit"});
        ADD_FAILURE() << "tray-quit did not exit";
    } catch (const window_shell::FakeExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
}

TEST_F(MenuEventsTest, pin_current_slack_channel_shows_the_slack_pane_and_asks_it) {
    // No Slack view yet: the pin builds and shows the pane, then asks it.
    handle_menu(shell, {"slack-pin-current"});
    ASSERT_TRUE(shell.webview_exists("pane-slack"));
    EXPECT_TRUE(shell.webview("pane-slack")->visible);
    EXPECT_EQ(active_view(shell), "slack");
    // The guard with && makes the script a no-op on a page that has not defined the function.
    const std::string pin = "window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()";
    auto scripts = shell.evaluated_scripts("pane-slack");
    // A count of 1 shows the first pin ran once; the next check shows it ran after any scripts the
    // new pane evaluated while it was being built.
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), pin), 1);
    EXPECT_EQ(scripts.back(), pin);
    // Again, on the pane that exists now.
    handle_menu(shell, {"slack-pin-current"});
    scripts = shell.evaluated_scripts("pane-slack");
    EXPECT_EQ(std::count(scripts.begin(), scripts.end(), pin), 2);
}

TEST_F(MenuEventsTest, theme_items_pick_their_theme) {
    // Each pick overwrites the previous one, and every id is checked three ways: the in-memory
    // state, the stored file and the radio group's tick.
    for (const char* theme_id : {"team-notre-dame", "darcula", "fourth-of-july", "team-texas-am", "default"}) {
        handle_menu(shell, {"theme", theme_id});
        EXPECT_EQ(current_theme(), theme_id);
        EXPECT_EQ(stored_theme(), theme_id);
        EXPECT_EQ(ticked_theme(), theme_id);
    }
}

TEST_F(MenuEventsTest, a_pick_is_logged_once_and_a_failed_tick_does_not_stop_it) {
    const auto lines_before = log().size();
    // Makes the shell's set_menu_choice call fail, so the pick must still set and store the theme
    // even though the tick cannot be applied.
    shell.inject_failure("set_menu_choice");
    handle_menu(shell, {"theme", "team-alabama"});
    EXPECT_EQ(current_theme(), "team-alabama");
    EXPECT_EQ(stored_theme(), "team-alabama");
    const auto lines = log();
    // Asserted first so the indexing below stays in range; the pick's line must be the first new
    // one, not just somewhere after it.
    ASSERT_GT(lines.size(), lines_before);
    EXPECT_EQ(lines[lines_before], "set_theme: team-alabama");
}

TEST_F(MenuEventsTest, unknown_actions_and_theme_ids_outside_the_catalogue_change_nothing) {
    handle_menu(shell, {"theme", "darcula"});
    const auto lines_before = log().size();
    // Near misses of real events: changed case, trailing spaces, bare prefixes, empty or missing
    // targets, a target on an action that takes none, and the "theme-<id>" item-id form used as an
    // action. Because that form does nothing here, the theme walk below reaches themes through
    // event_of.
    const window_shell::MenuEvent events[] = {
        {"theme", "team-"},          {"theme", "team-xyz"},  {"theme", "team-Alabama"},
        {"theme", "team-alabama "},  {"theme", "Darcula"},   {"theme", ""},
        {"theme", "team-notre-dame-x"}, {"theme"},           {"Theme", "fsu"},
        {"theme-fsu"},               {"theme-team-alabama"}, {""},
        {"tray-open "},              {"Tray-Open"},          {"tray-open", "x"},
        {"back", ""},                {"about"},              {"Back"},
        {"nothing"},
    };
    for (const auto& event : events) {
        handle_menu(shell, event);
        // The message names the failing event; target is optional, so value_or prints a marker
        // when it is absent.
        EXPECT_EQ(current_theme(), "darcula") << event.action << " " << event.target.value_or("(none)");
    }
    EXPECT_FALSE(shell.window("main")->visible);
    EXPECT_EQ(log().size(), lines_before);
    EXPECT_THAT(shell.opened_urls(), IsEmpty());
}

TEST_F(MenuEventsTest, browser_items_open_the_service_addresses) {
    handle_menu(shell, {"copilot-in-browser"});
    handle_menu(shell, {"muse-in-browser"});
    // ElementsAre also fixes the order, one address per choice and nothing more.
    EXPECT_THAT(shell.opened_urls(), ElementsAre("https://m365.cloud.microsoft/", "https://claude.ai/"));
}

TEST_F(MenuEventsTest, diagnostic_items_evaluate_their_scripts_only_where_the_web_view_exists) {
    handle_menu(shell, {"rail-diagnose"});
    handle_menu(shell, {"teams-reactions-diagnose"});
    // The rail item evaluates two scripts, diagnose then probe, and the Teams item one, all in
    // "main", which build_main_window created.
    EXPECT_THAT(shell.evaluated_scripts("main"),
                ElementsAre("window.__tavlinRailDiagnose && window.__tavlinRailDiagnose()",
                            "window.__tavlinRailProbe && window.__tavlinRailProbe('menu')",
                            "window.__tavlinTeamsDump && window.__tavlinTeamsDump()"));

    // Before the Slack pane exists its items do nothing and do not create it.
    const auto lines_before = log().size();
    handle_menu(shell, {"slack-diagnose"});
    handle_menu(shell, {"slack-toggle-sidebar"});
    EXPECT_FALSE(shell.webview_exists("pane-slack"));
    EXPECT_EQ(log().size(), lines_before);

    window_shell::WebViewSpec pane;
    pane.label = "pane-slack";
    pane.url = "https://app.slack.com/client";
    // The pane is added straight through the shell, not through a view switch, so only its
    // existence changes before the two items are chosen again.
    ASSERT_TRUE(shell.add_child_webview("main", std::move(pane), {72, 0}, {400, 600}).ok());
    handle_menu(shell, {"slack-diagnose"});
    handle_menu(shell, {"slack-toggle-sidebar"});
    EXPECT_THAT(shell.evaluated_scripts("pane-slack"),
                ElementsAre("window.__tavlinSlackDump && window.__tavlinSlackDump()",
                            "window.__tavlinToggleSlackSidebar && window.__tavlinToggleSlackSidebar()"));
}

TEST_F(MenuEventsTest, view_items_switch_the_view) {
    const std::pair<const char*, const char*> items[] = {
        {"slack-in-tavlin", "slack"}, {"muse-in-tavlin", "muse"}, {"teams-in-tavlin", "teams"}};
    for (const auto& [id, view] : items) {
        handle_menu(shell, {id});
        // Ends on Teams, so the two panes the earlier choices created must both end up hidden.
        EXPECT_EQ(active_view(shell), view) << id;
    }
    EXPECT_FALSE(shell.webview("pane-slack")->visible);
    EXPECT_FALSE(shell.webview("pane-muse")->visible);
}

TEST_F(MenuEventsTest, window_items_open_their_window_once) {
    // Choosing each item twice must reuse the first window: one creation log line below and the
    // first URL kept.
    for (int i = 0; i < 2; ++i) {
        handle_menu(shell, {"copilot-in-tavlin"});
        handle_menu(shell, {"slack-full-window"});
    }
    ASSERT_NE(shell.window("copilot"), nullptr);
    ASSERT_NE(shell.window("slack-full"), nullptr);
    EXPECT_EQ(shell.webview("copilot")->url, "https://m365.cloud.microsoft/");
    EXPECT_EQ(shell.webview("slack-full")->url, "https://app.slack.com/client");
    const auto lines = log();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "child window created: copilot profile=copilot host=m365.cloud.microsoft"), 1);
}

TEST_F(MenuEventsTest, surface_items_act_on_the_web_view_the_user_is_looking_at) {
    handle_menu(shell, {"slack-in-tavlin"});
    handle_menu(shell, {"back"});
    handle_menu(shell, {"forward"});
    handle_menu(shell, {"resync"});
    auto lines = log();
    // Only the last three lines are compared, so any lines logged while switching to Slack do not
    // matter.
    EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end()),
                ElementsAre("nav back [pane-slack]", "nav forward [pane-slack]", "resync: reload [pane-slack]"));
    EXPECT_THAT(shell.webview("pane-slack")->history_steps, ElementsAre("back", "forward"));
    EXPECT_EQ(shell.webview("pane-slack")->reloads, 1);

    // A focused child window wins over the shown pane.
    handle_menu(shell, {"copilot-in-tavlin"});
    // With the child window focused, back and reset-cache must target it instead of the Slack
    // pane; reset-cache opens one confirmation dialog rather than acting at once.
    shell.set_focused_window("copilot");
    handle_menu(shell, {"back"});
    handle_menu(shell, {"reset-cache"});
    lines = log();
    EXPECT_THAT(std::vector<std::string>(lines.end() - 2, lines.end()),
                ElementsAre("nav back [copilot]", "reset-cache: invoked on [copilot] — confirmation shown"));
    EXPECT_THAT(shell.webview("copilot")->history_steps, ElementsAre("back"));
    EXPECT_EQ(shell.open_dialogs(), 1u);

    // Teams in "main" once nothing else is looked at.
    shell.set_focused_window("main");
    handle_menu(shell, {"teams-in-tavlin"});
    handle_menu(shell, {"resync"});
    EXPECT_EQ(log().back(), "resync: reload [main]");
    // The earlier resync reloaded the pane, so a count of 1 on main means this resync went to main
    // alone.
    EXPECT_EQ(shell.webview("main")->reloads, 1);
}

TEST_F(MenuEventsTest, surface_items_do_nothing_when_the_surface_has_no_web_view) {
    {
        // Sets the active view straight to muse without creating its pane; the block ends the lock
        // before any menu event is handled.
        ActiveView& active = view_state(shell).active;
        std::lock_guard lock(active.mutex);
        active.current = ViewName("muse");
    }
    const auto lines_before = log().size();
    for (const char* id : {"back", "forward", "resync", "reset-cache"}) handle_menu(shell, {id});
    EXPECT_EQ(log().size(), lines_before);
    EXPECT_EQ(shell.open_dialogs(), 0u);
    // The surface items must neither act nor create the missing pane.
    EXPECT_FALSE(shell.webview_exists("pane-muse"));
}


// The menu bar as built, every item chosen the way the window shell reports
// it: the Navigation items with their ids and accelerators, each on an
// application of its own and checked by what it does; every theme item by
// the theme it picks. (The tray's items are walked in the start-up tests.)
struct NavigationCase {
    const char* label;
    const char* id;
    const char* accelerator;  // "" for none
    // What choosing it does: a log line, a script evaluated in a web view,
    // an address handed to the browser, or the file dialog it opens.
    const char* log_line = nullptr;
    // Label of the web view where script is expected; it is read only when script is set.
    const char* script_in = nullptr;
    const char* script = nullptr;
    const char* opened = nullptr;
    // Title of the file chooser the item is expected to open.
    const char* dialog = nullptr;
};

// Rows must follow the built Navigation items exactly, since they are compared by index, and
// positional initialisation pads with nullptr to reach opened or dialog. "[main]" is expected
// because BuiltApplication shows Teams in main. The rail row lists only the probe script, as the
// check is membership.
const NavigationCase NAVIGATION_CASES[] = {
    {"Back", "back", "Primary+[", "nav back [main]"},
    {"Forward", "forward", "Primary+]", "nav forward [main]"},
    {"Resync", "resync", "Primary+R", "resync: reload [main]"},
    {"Reset Cache && Reload (signs out of all services)", "reset-cache", "Primary+Shift+R",
     "reset-cache: invoked on [main] \xE2\x80\x94 confirmation shown"},
    {"Attach File\xE2\x80\xA6", "attach-file", "", nullptr, nullptr, nullptr, nullptr, "Attach File"},
    {"Open Copilot in Tavlin", "copilot-in-tavlin", "",
     "child window created: copilot profile=copilot host=m365.cloud.microsoft"},
    {"Open Copilot in Browser", "copilot-in-browser", "", nullptr, nullptr, nullptr, "https://m365.cloud.microsoft/"},
    {"Show Teams", "teams-in-tavlin", "", "show_view: teams"},
    {"Open Muse in Tavlin", "muse-in-tavlin", "", "show_view: muse"},
    {"Open Muse in Browser", "muse-in-browser", "", nullptr, nullptr, nullptr, "https://claude.ai/"},
    {"Open Slack in Tavlin", "slack-in-tavlin", "", "show_view: slack"},
    {"Slack DMs", "slack-dms", "", "open-slack-dms: requested"},
    {"Open Slack in Full Window", "slack-full-window", "",
     "child window created: slack-full profile=slack-full host=app.slack.com"},
    {"Pin Current Slack Channel", "slack-pin-current", "", nullptr, "pane-slack",
     "window.__tavlinPinCurrentChannel && window.__tavlinPinCurrentChannel()"},
    {"Toggle Slack Sidebar", "slack-toggle-sidebar", "", nullptr, "pane-slack",
     "window.__tavlinToggleSlackSidebar && window.__tavlinToggleSlackSidebar()"},
    {"Diagnose Tavlin Rail", "rail-diagnose", "", nullptr, "main",
     "window.__tavlinRailProbe && window.__tavlinRailProbe('menu')"},
    {"Diagnose Slack Pane", "slack-diagnose", "", nullptr, "pane-slack",
     "window.__tavlinSlackDump && window.__tavlinSlackDump()"},
    {"Diagnose Teams Reactions", "teams-reactions-diagnose", "", nullptr, "main",
     "window.__tavlinTeamsDump && window.__tavlinTeamsDump()"},
};

// The base and holiday items by label, with the theme each picks.
const std::pair<const char*, const char*> NAMED_THEME_ITEMS[] = {
    {"Default", "default"},       {"FSU Garnet && Gold", "fsu"},   {"Halvik Services", "halvik"},
    {"Tokyo (Day / Night)", "tokyo"}, {"Darcula", "darcula"},      {"Halloween", "halloween"},
    {"Thanksgiving", "thanksgiving"}, {"Christmas", "christmas"}, {"Easter", "easter"},
    {"Fourth of July", "fourth-of-july"},
};

// An application as the menu finds it: the menu built, the main window
// showing Teams, and a Slack pane present but not shown.
struct BuiltApplication {
    // Unlike the fixture, main stays open and a hidden Slack pane exists, so pane-slack scripts
    // have a target; logged_before marks where this application's setup logging ends.
    BuiltApplication() : shell(testing::with_data_dir(data_dir)) {
        EXPECT_TRUE(build_menu(shell).ok());
        EXPECT_TRUE(build_main_window(shell).ok());
        window_shell::WebViewSpec pane;
        pane.label = "pane-slack";
        pane.url = "https://app.slack.com/client";
        EXPECT_TRUE(shell.add_child_webview("main", std::move(pane), {72, 0}, {400, 600}).ok());
        logged_before = testing::diag_log_messages(data_dir.path()).size();
    }
    std::vector<std::string> new_lines() const {
        const auto lines = testing::diag_log_messages(data_dir.path());
        // min keeps the start in range if the log is shorter than at construction: with 5 lines
        // before and 3 now, the start is begin+3, equal to end, giving an empty list.
        return {lines.begin() + static_cast<std::ptrdiff_t>(std::min(logged_before, lines.size())), lines.end()};
    }

    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell;
    std::size_t logged_before = 0;
};

// Flattens depth first, keeping plain and check items in menu order and dropping every other entry
// kind.
void collect_items(const std::vector<window_shell::MenuEntry>& entries, std::vector<window_shell::MenuEntry>& items) {
    for (const auto& entry : entries) {
        if (const auto* submenu = std::get_if<window_shell::Submenu>(&entry))
            collect_items(submenu->entries, items);
        else if (std::holds_alternative<window_shell::MenuItem>(entry) ||
                 std::holds_alternative<window_shell::CheckItem>(entry))
            items.push_back(entry);
    }
}

// The plain and check items of one submenu of the menu bar as built, in
// order, its own submenus' included.
std::vector<window_shell::MenuEntry> built_items(const std::string& title) {
    // A throwaway shell with no data directory, used only to read the bar's structure; a failed
    // build returns no items, so the caller's size check fails. Submenus sharing the title would
    // have their items joined.
    window_shell::FakeShell shell;
    const auto bar = build_menu(shell);
    EXPECT_TRUE(bar.ok());
    std::vector<window_shell::MenuEntry> items;
    if (!bar.ok()) return items;
    for (const auto& submenu : bar.value().submenus)
        if (submenu.title == title) collect_items(submenu.entries, items);
    return items;
}

TEST(MenuWalk, every_navigation_item_as_built_does_what_its_row_says) {
    const auto items = built_items("Navigation");
    ASSERT_EQ(items.size(), std::size(NAVIGATION_CASES));
    for (std::size_t i = 0; i < items.size(); ++i) {
        const NavigationCase& row = NAVIGATION_CASES[i];
        SCOPED_TRACE(row.label);
        // std::get throws if a Navigation entry is a check item, which fails the test.
        const auto& item = std::get<window_shell::MenuItem>(items[i]);
        EXPECT_EQ(item.label, row.label);
        EXPECT_EQ(item.id, row.id);
        EXPECT_EQ(item.accelerator.value_or(""), row.accelerator);

        // A fresh application per row keeps one item's windows, scripts and log lines from
        // satisfying another row's checks.
        BuiltApplication app;
        handle_menu(app.shell, window_shell::event_of(item));
        if (row.log_line != nullptr) {
            EXPECT_THAT(app.new_lines(), ::testing::Contains(row.log_line));
        }
        if (row.script != nullptr) {
            EXPECT_THAT(app.shell.evaluated_scripts(row.script_in), ::testing::Contains(row.script));
        }
        if (row.opened != nullptr) {
            EXPECT_THAT(app.shell.opened_urls(), ElementsAre(row.opened));
        }
        if (row.dialog != nullptr) {
            EXPECT_THAT(app.shell.file_chooser_titles(), ElementsAre(row.dialog));
            // Answers the open chooser with no file, and the shell must report that a chooser was
            // waiting.
            EXPECT_TRUE(app.shell.answer_file_chooser(std::nullopt));
        }
    }
}

TEST(MenuWalk, every_theme_item_as_built_picks_its_theme) {
    const auto items = built_items("Theme");
    // All 78 entries must be check items, and they share one application, so each pick is read
    // from the first line it adds to the log.
    ASSERT_EQ(items.size(), 78u);
    std::map<std::string, std::string> named(std::begin(NAMED_THEME_ITEMS), std::end(NAMED_THEME_ITEMS));
    std::set<std::string> picked;
    BuiltApplication app;
    for (const auto& entry : items) {
        const auto& item = std::get<window_shell::CheckItem>(entry);
        SCOPED_TRACE(item.label);
        const auto lines_before = testing::diag_log_messages(app.data_dir.path()).size();
        handle_menu(app.shell, window_shell::event_of(item));
        const auto lines = testing::diag_log_messages(app.data_dir.path());
        ASSERT_GT(lines.size(), lines_before);
        const std::string& line = lines[lines_before];
        ASSERT_TRUE(line.starts_with("set_theme: ")) << line;
        // 11 is the length of "set_theme: ", so the rest is the id; the item id must be that id
        // with "theme-" before it.
        const std::string theme_id = line.substr(11);
        EXPECT_EQ(item.id, "theme-" + theme_id);
        if (named.contains(item.label))
            EXPECT_EQ(theme_id, named[item.label]);
        else
            EXPECT_TRUE(theme_id.starts_with("team-")) << theme_id;
        picked.insert(theme_id);
    }
    // 78 distinct ids from 78 items means no two items pick the same theme.
    EXPECT_EQ(picked.size(), 78u);
    EXPECT_TRUE(picked.contains("team-alabama"));
    EXPECT_TRUE(picked.contains("team-texas-am"));
    EXPECT_TRUE(picked.contains("team-notre-dame"));
}

}  // namespace
}  // namespace tavlin
