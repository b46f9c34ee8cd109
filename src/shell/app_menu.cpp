/*
 * Builds the application's menu bar: standard application, edit and window items, a navigation
 * submenu built from its rows, and a Theme submenu. Every theme item belongs to the one radio
 * group of THEME_ACTION, told apart by its theme id as the target, and is ticked when that id
 * equals the pick read from the theme state under its lock at build time. The Theme submenu lists
 * the named themes first, then a Holidays submenu, then College Football with one submenu per
 * conference. tick_theme_item moves the tick later without rebuilding the bar.
 */
#include "shell/app_menu.hpp"

#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "shell/menu_rows.hpp"
#include "theme/catalogue.hpp"
#include "theme/theme_state_access.hpp"

namespace tavlin {
namespace {

using window_shell::CheckItem;
using window_shell::MenuEntry;
using window_shell::MenuItem;
using window_shell::Separator;
using window_shell::Standard;
using window_shell::StandardItem;
using window_shell::Submenu;

// Every theme item's menu id: "theme-" and the theme id.
std::string theme_menu_id(std::string_view theme_id) { return "theme-" + std::string(theme_id); }

// Every ampersand is to be seen, so each is doubled for the menu shell.
std::string menu_label(std::string_view text) {
    // For example "R&D" becomes "R&&D", so the shell shows the ampersand instead of treating it as
    // a marker.
    std::string label;
    for (const char c : text) {
        label += c;
        if (c == '&') label += '&';
    }
    return label;
}

Submenu submenu(std::string title, std::vector<MenuEntry> entries) {
    Submenu menu;
    menu.title = std::move(title);
    menu.entries = std::move(entries);
    return menu;
}

// Every theme item is one of the radio group of the action "theme", told
// apart by its theme id as the target; the current theme's item is ticked.
class ThemeItems {
public:
    // The pick is read once, so every item of one build is compared against the same value.
    explicit ThemeItems(std::string current_id) : current_id_(std::move(current_id)) {}

    CheckItem add(std::string label, std::string_view theme_id) const {
        CheckItem item;
        item.id = theme_menu_id(theme_id);
        item.label = std::move(label);
        // An exact match only: team items carry the prefixed id, so the pick must hold the prefix
        // as well for them to be ticked.
        item.checked = theme_id == current_id_;
        item.action = std::string(THEME_ACTION);
        item.target = std::string(theme_id);
        return item;
    }

private:
    std::string current_id_;
};

// The theme layer reads the stored pick when the menu first asks for it.
std::string current_pick(window_shell::WindowShell& app) {
    ThemeState& state = theme::theme_state(app);
    // The name is copied out under the lock and returned by value, so the lock is not held while
    // the menu is built.
    std::lock_guard lock(state.mutex);
    return state.name;
}

Submenu theme_menu(window_shell::WindowShell& app) {
    const ThemeItems items(current_pick(app));

    std::vector<MenuEntry> base;
    for (const theme::NamedTheme& named : theme::NAMED_THEMES)
        base.emplace_back(items.add(menu_label(named.label), named.id));

    // Teams are paired with their conference first and grouped below; each conference scans every
    // team, so members keep their catalogue order, and a conference with no teams gets an empty
    // submenu.
    std::vector<std::pair<std::string_view, CheckItem>> teams;
    for (const theme::CollegeTeam& team : theme::COLLEGE_TEAMS) {
        const std::string key(team.key);
        std::string label = std::string(team.name) + " (" + std::string(team.nickname) + ")";
        teams.emplace_back(team.conference,
                           items.add(menu_label(label), std::string(theme::TEAM_THEME_PREFIX) + key));
    }
    std::vector<MenuEntry> conferences;
    for (std::string_view conference : theme::CONFERENCES) {
        std::vector<MenuEntry> members;
        for (const auto& [team_conference, item] : teams)
            if (team_conference == conference) members.emplace_back(item);
        // Only "Independent" is renamed, to the plural; every other conference title is shown as
        // listed.
        const std::string title = conference == "Independent" ? "Independents" : std::string(conference);
        conferences.emplace_back(submenu(title, std::move(members)));
    }

    std::vector<MenuEntry> holidays;
    for (const theme::HolidayFamily& holiday : theme::HOLIDAY_FAMILIES)
        holidays.emplace_back(items.add(menu_label(holiday.label), holiday.key));


    // The named themes stay at the top level, ahead of the two submenus.
    std::vector<MenuEntry> entries = std::move(base);
    entries.emplace_back(submenu("Holidays", std::move(holidays)));
    entries.emplace_back(submenu("College Football", std::move(conferences)));
    return submenu("Theme", std::move(entries));
}

Submenu navigation_menu() { return submenu("Navigation", menu_entries(navigation_rows())); }

}  // namespace

// Submenus appear in the order pushed here; the shown code always answers with a bar and never
// with an error.
Result<window_shell::MenuBar> build_menu(window_shell::WindowShell& app) {
    window_shell::MenuBar bar;
    bar.submenus.push_back(submenu("Tavlin", {Standard{StandardItem::About, "Tavlin"}, Separator{},
                                              Standard{StandardItem::Quit, std::nullopt}}));
    bar.submenus.push_back(submenu(
        "Edit", {Standard{StandardItem::Undo, std::nullopt}, Standard{StandardItem::Redo, std::nullopt}, Separator{},
                 Standard{StandardItem::Cut, std::nullopt}, Standard{StandardItem::Copy, std::nullopt},
                 Standard{StandardItem::Paste, std::nullopt}, Standard{StandardItem::SelectAll, std::nullopt}}));
    bar.submenus.push_back(theme_menu(app));
    bar.submenus.push_back(navigation_menu());
    bar.submenus.push_back(submenu("Window", {Standard{StandardItem::Minimize, std::nullopt},
                                              Standard{StandardItem::Maximize, std::nullopt}, Separator{},
                                              Standard{StandardItem::CloseWindow, std::nullopt}}));
    return bar;
}

// The action and theme id together name the radio item, matching the id and target that
// ThemeItems::add sets.
void tick_theme_item(window_shell::WindowShell& app, std::string_view theme_id) {
    // Best effort: a mark that cannot be set only looks stale.
    (void)app.set_menu_choice(std::string(THEME_ACTION), std::string(theme_id));
}

}  // namespace tavlin
