/*
 * Tests that build_menu turns a FakeShell into a five-submenu menu bar with the right entries, and
 * that it ticks and records the stored theme. The describe helpers flatten each entry to one
 * comparable line, so a test can match a whole submenu at once. child and ticked walk nested
 * submenus. The fixture gives each test a fresh temporary data directory and a shell built over
 * it, so a stored theme file in one test never reaches another.
 */
#include "shell/app_menu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "theme/theme_state.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using window_shell::CheckItem;
using window_shell::MenuBar;
using window_shell::MenuEntry;
using window_shell::MenuItem;
using window_shell::Separator;
using window_shell::Standard;
using window_shell::StandardItem;
using window_shell::Submenu;

// One line per entry as the menu shell is handed it: "label [id] accel",
// "(x) label [id]" for a ticked check item, "( ) ..." for an unticked one,
// "---", "<standard n: label>", "> title" for a submenu.
std::string describe(const MenuEntry& entry) {
    // A plain item prints as label, bracketed id, then the accelerator only when one is set, e.g.
    // "Back [back] Primary+[", with " (disabled)" appended last.
    if (const auto* item = std::get_if<MenuItem>(&entry)) {
        std::string line = item->label + " [" + item->id + "]";
        if (item->accelerator) line += " " + *item->accelerator;
        if (!item->enabled) line += " (disabled)";
        return line;
    }
    if (const auto* check = std::get_if<CheckItem>(&entry))
        return std::string(check->checked ? "(x) " : "( ) ") + check->label + " [" + check->id + "]" +
               (check->enabled ? "" : " (disabled)");
    if (std::holds_alternative<Separator>(entry)) return "---";
    // The kind prints as its enum's integer, so tests build the expected text with standard()
    // rather than writing numbers by hand.
    if (const auto* standard = std::get_if<Standard>(&entry))
        return "<standard " + std::to_string(static_cast<int>(standard->kind)) +
               (standard->label ? ": " + *standard->label : std::string()) + ">";
    // Any entry not matched above is taken as a Submenu; std::get throws std::bad_variant_access
    // if it is anything else.
    return "> " + std::get<Submenu>(entry).title;
}

// Lists only the direct entries: a nested submenu shows as its "> title" line, not its contents.
std::vector<std::string> describe(const Submenu& menu) {
    std::vector<std::string> lines;
    for (const auto& entry : menu.entries) lines.push_back(describe(entry));
    return lines;
}

// Returns the first direct submenu with exactly this title. On a miss it records a non-fatal
// failure and returns a static empty Submenu, so the caller goes on with zero entries instead of
// holding a dangling reference.
const Submenu& child(const Submenu& menu, const std::string& title) {
    for (const auto& entry : menu.entries)
        if (const auto* sub = std::get_if<Submenu>(&entry); sub != nullptr && sub->title == title) return *sub;
    ADD_FAILURE() << "no submenu " << title;
    static const Submenu none;
    return none;
}

// Builds the same text describe gives a Standard entry; an empty label leaves out the ": label"
// part.
std::string standard(StandardItem kind, const std::string& label = "") {
    return "<standard " + std::to_string(static_cast<int>(kind)) + (label.empty() ? "" : ": " + label) + ">";
}

class AppMenuTest : public ::testing::Test {
protected:
    AppMenuTest() : shell(testing::with_data_dir(data_dir)) {}

    // On failure the expectation is recorded and an empty MenuBar comes back, so the size
    // assertions in each test stop it before any submenu is indexed.
    MenuBar build() {
        auto bar = build_menu(shell);
        EXPECT_TRUE(bar.ok());
        return bar.ok() ? std::move(bar).value() : MenuBar{};
    }

    // The ids of the ticked theme items, anywhere in the Theme menu.
    static std::vector<std::string> ticked(const Submenu& menu) {
        std::vector<std::string> ids;
        for (const auto& entry : menu.entries) {
            if (const auto* check = std::get_if<CheckItem>(&entry); check != nullptr && check->checked)
                ids.push_back(check->id);
            // Recurses depth-first, so ids come out in menu order, with a submenu's ticked ids
            // placed where that submenu sits.
            if (const auto* sub = std::get_if<Submenu>(&entry)) {
                auto inner = ticked(*sub);
                ids.insert(ids.end(), inner.begin(), inner.end());
            }
        }
        return ids;
    }

    // Declared before shell because members are initialized in declaration order, and the shell's
    // constructor reads this directory.
    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell;
};

TEST_F(AppMenuTest, builds_five_submenus_with_the_tavlin_edit_and_window_items) {
    const MenuBar bar = build();
    std::vector<std::string> titles;
    for (const auto& menu : bar.submenus) titles.push_back(menu.title);
    // A fatal assertion, so the fixed indexes 0 to 4 below run only when all five submenus exist.
    ASSERT_THAT(titles, ElementsAre("Tavlin", "Edit", "Theme", "Navigation", "Window"));
    EXPECT_THAT(describe(bar.submenus[0]),
                ElementsAre(standard(StandardItem::About, "Tavlin"), "---", standard(StandardItem::Quit)));
    EXPECT_THAT(describe(bar.submenus[1]),
                ElementsAre(standard(StandardItem::Undo), standard(StandardItem::Redo), "---",
                            standard(StandardItem::Cut), standard(StandardItem::Copy), standard(StandardItem::Paste),
                            standard(StandardItem::SelectAll)));
    EXPECT_THAT(describe(bar.submenus[4]), ElementsAre(standard(StandardItem::Minimize),
                                                       standard(StandardItem::Maximize), "---",
                                                       standard(StandardItem::CloseWindow)));
}

TEST_F(AppMenuTest, navigation_menu_holds_its_items_labels_and_accelerators_in_order) {
    const MenuBar bar = build();
    ASSERT_EQ(bar.submenus.size(), 5u);
    EXPECT_THAT(describe(bar.submenus[3]),
                ElementsAreArray(std::vector<std::string>{
                    "Back [back] Primary+[",
                    "Forward [forward] Primary+]",
                    "---",
                    "Resync [resync] Primary+R",
                    "Reset Cache && Reload (signs out of all services) [reset-cache] Primary+Shift+R",
                    "Attach File… [attach-file]",
                    "---",
                    "Open Copilot in Tavlin [copilot-in-tavlin]",
                    "Open Copilot in Browser [copilot-in-browser]",
                    "---",
                    "Show Teams [teams-in-tavlin]",
                    "Open Muse in Tavlin [muse-in-tavlin]",
                    "Open Muse in Browser [muse-in-browser]",
                    "---",
                    "Open Slack in Tavlin [slack-in-tavlin]",
                    "Slack DMs [slack-dms]",
                    "Open Slack in Full Window [slack-full-window]",
                    "Pin Current Slack Channel [slack-pin-current]",
                    "Toggle Slack Sidebar [slack-toggle-sidebar]",
                    "---",
                    "Diagnose Tavlin Rail [rail-diagnose]",
                    "Diagnose Slack Pane [slack-diagnose]",
                    "Diagnose Teams Reactions [teams-reactions-diagnose]",
                }));
}

TEST_F(AppMenuTest, theme_menu_lists_base_themes_then_holidays_then_conferences) {
    const MenuBar bar = build();
    ASSERT_EQ(bar.submenus.size(), 5u);
    const Submenu& theme = bar.submenus[2];
    EXPECT_THAT(describe(theme), ElementsAre("(x) Default [theme-default]", "( ) FSU Garnet && Gold [theme-fsu]",
                                             "( ) Halvik Services [theme-halvik]",
                                             "( ) Tokyo (Day / Night) [theme-tokyo]", "( ) Darcula [theme-darcula]",
                                             "> Holidays", "> College Football"));
    EXPECT_THAT(describe(child(theme, "Holidays")),
                ElementsAre("( ) Halloween [theme-halloween]", "( ) Thanksgiving [theme-thanksgiving]",
                            "( ) Christmas [theme-christmas]", "( ) Easter [theme-easter]",
                            "( ) Fourth of July [theme-fourth-of-july]"));

    const Submenu& football = child(theme, "College Football");
    EXPECT_THAT(describe(football), ElementsAre("> SEC", "> Big Ten", "> ACC", "> Big 12", "> Independents"));
    // These counts add up to 68 team themes; with the 5 base themes and 5 holidays they give the
    // 78 items the radio-group test expects.
    const std::pair<const char*, std::size_t> counts[] = {
        {"SEC", 16}, {"Big Ten", 18}, {"ACC", 17}, {"Big 12", 16}, {"Independents", 1}};
    for (const auto& [conference, count] : counts)
        EXPECT_EQ(child(football, conference).entries.size(), count) << conference;
    const auto sec = describe(child(football, "SEC"));
    EXPECT_EQ(sec.front(), "( ) Alabama (Crimson Tide) [theme-team-alabama]");
    EXPECT_THAT(sec, ::testing::Contains("( ) Texas A&&M (Aggies) [theme-team-texas-am]"));
    EXPECT_THAT(describe(child(football, "Independents")),
                ElementsAre("( ) Notre Dame (Fighting Irish) [theme-team-notre-dame]"));
}

TEST_F(AppMenuTest, ticks_exactly_the_stored_theme_and_starts_theme_state_with_it) {
    struct Case {
        const char* what;
        std::optional<std::string> stored;
        const char* ticked_id;
        const char* state;
    };
    // Stored names are trimmed of surrounding white space but matched case-sensitively: "
    // tokyo\n" selects Tokyo, while "Tokyo" falls back to default, as does a missing file.
    const Case cases[] = {
        {"a team", "team-texas-am", "theme-team-texas-am", "team-texas-am"},
        {"white space around", "  tokyo\n", "theme-tokyo", "tokyo"},
        {"wrong case", "Tokyo", "theme-default", "default"},
        {"a holiday", "fourth-of-july", "theme-fourth-of-july", "fourth-of-july"},
        {"no file", std::nullopt, "theme-default", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own directory and shell, so neither a theme file nor a registered
        // ThemeState carries over to the next case.
        testing::TemporaryDataDir dir;
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the shell is built and reads it.
        if (c.stored) std::ofstream(dir.path() / "theme.txt") << *c.stored;
        window_shell::FakeShell app(testing::with_data_dir(dir));
        auto bar = build_menu(app);
        ASSERT_TRUE(bar.ok());
        // A single-element match across the whole Theme tree, nested submenus included, so exactly
        // one item is ticked.
        EXPECT_THAT(ticked(bar.value().submenus[2]), ElementsAre(c.ticked_id));
        // build_menu is expected to have registered a ThemeState in the shell's states, named
        // after the same theme that is ticked.
        auto* state = app.states().find<ThemeState>();
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->name, c.state);
    }
}

// One radio group: every theme item is the action "theme" with its theme
// id as the target, and the menu id "theme-" and the theme id.
TEST_F(AppMenuTest, theme_items_are_one_radio_group_of_78_theme_ids) {
    const MenuBar bar = build();
    std::vector<const CheckItem*> items;
    // Held in a std::function so the lambda can call itself on nested submenus; collection is
    // depth-first, in menu order.
    std::function<void(const Submenu&)> collect = [&](const Submenu& menu) {
        for (const auto& entry : menu.entries) {
            if (const auto* check = std::get_if<CheckItem>(&entry)) items.push_back(check);
            if (const auto* sub = std::get_if<Submenu>(&entry)) collect(*sub);
        }
    };
    collect(bar.submenus[2]);
    ASSERT_EQ(items.size(), 78u);
    std::vector<std::string> targets;
    for (const CheckItem* item : items) {
        EXPECT_EQ(item->action, "theme") << item->id;
        ASSERT_TRUE(item->target.has_value()) << item->id;
        EXPECT_EQ(item->id, "theme-" + *item->target);
        targets.push_back(*item->target);
    }
    // The first 11 targets are the five base themes, the five holidays, then the first SEC team,
    // which shows the order is base themes, then holidays, then conferences.
    EXPECT_THAT(std::vector<std::string>(targets.begin(), targets.begin() + 11),
                ElementsAre("default", "fsu", "halvik", "tokyo", "darcula", "halloween", "thanksgiving",
                            "christmas", "easter", "fourth-of-july", "team-alabama"));
    EXPECT_EQ(targets.back(), "team-notre-dame");
    // 78 distinct targets means no two items share a target, and since each id is "theme-" plus
    // its target, no two share an id either.
    EXPECT_EQ(std::set<std::string>(targets.begin(), targets.end()).size(), 78u);
}

}  // namespace
}  // namespace tavlin
