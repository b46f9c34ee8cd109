#include "shell/app_menu.hpp"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pages/pages_state.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "theme/catalogue.hpp"
#include "theme/persistence.hpp"
#include "theme/theme_state.hpp"

namespace tavlin {
namespace {

using window_shell::CheckItem;
using window_shell::MenuEntry;
using window_shell::MenuItem;
using window_shell::Separator;
using window_shell::Standard;
using window_shell::StandardItem;
using window_shell::Submenu;

constexpr std::string_view THEME_ACTION = "theme";

// Every theme item's menu id: "theme-" and the theme id.
std::string theme_menu_id(std::string_view theme_id) { return "theme-" + std::string(theme_id); }

// Outside the menu each item is the action named by its menu id.
struct NavigationItem {
    std::string_view menu_id;  // empty for a separator
    std::string_view label;
    std::string_view accelerator;
};

constexpr std::array<NavigationItem, 23> NAVIGATION_ITEMS = {{
    {"back", "Back", "Cmd+["},
    {"forward", "Forward", "Cmd+]"},
    {},
    {"resync", "Resync", "Cmd+R"},
    {"reset-cache", "Reset Cache && Reload (signs out of all services)", "Cmd+Shift+R"},
    {"attach-file", "Attach File…", ""},
    {},
    {"copilot-in-tavlin", "Open Copilot in Tavlin", ""},
    {"copilot-in-browser", "Open Copilot in Browser", ""},
    {},
    {"teams-in-tavlin", "Show Teams", ""},
    {"muse-in-tavlin", "Open Muse in Tavlin", ""},
    {"muse-in-browser", "Open Muse in Browser", ""},
    {},
    {"slack-in-tavlin", "Open Slack in Tavlin", ""},
    {"slack-dms", "Slack DMs", ""},
    {"slack-full-window", "Open Slack in Full Window", ""},
    {"slack-pin-current", "Pin Current Slack Channel", ""},
    {"slack-toggle-sidebar", "Toggle Slack Sidebar", ""},
    {},
    {"rail-diagnose", "Diagnose Tavlin Rail", ""},
    {"slack-diagnose", "Diagnose Slack Pane", ""},
    {"teams-reactions-diagnose", "Diagnose Teams Reactions", ""},
}};

// Every ampersand is to be seen, so each is doubled for the menu shell.
std::string menu_label(std::string_view text) {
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

// Collects the theme check items, and their menu ids for ThemeChecks in the
// order the items are made. Outside the menu every theme item is the
// action "theme" with the theme id as its target.
class ThemeItems {
public:
    explicit ThemeItems(std::string loaded_id) : loaded_id_(std::move(loaded_id)) {}

    CheckItem add(std::string label, std::string_view theme_id) {
        std::string menu_id = theme_menu_id(theme_id);
        CheckItem item;
        item.id = menu_id;
        item.label = std::move(label);
        item.checked = theme_id == loaded_id_;
        item.action = std::string(THEME_ACTION);
        item.target = std::string(theme_id);
        checks_.push_back(std::move(menu_id));
        return item;
    }

    const std::string& loaded_id() const { return loaded_id_; }
    std::vector<std::string> take_checks() { return std::move(checks_); }

private:
    std::string loaded_id_;
    std::vector<std::string> checks_;
};

Submenu theme_menu(window_shell::WindowShell& app) {
    ThemeItems items(theme::load_theme_name(app));

    std::vector<MenuEntry> base;
    for (const theme::NamedTheme& named : theme::NAMED_THEMES)
        base.emplace_back(items.add(menu_label(named.label), named.id));

    std::vector<std::pair<std::string_view, CheckItem>> teams;
    for (const theme::CollegeTeam& team : theme::COLLEGE_TEAMS) {
        const std::string key(team.key);
        std::string label = std::string(team.name) + " (" + std::string(team.nickname) + ")";
        teams.emplace_back(team.conference, items.add(menu_label(label), "team-" + key));
    }
    std::vector<MenuEntry> conferences;
    for (std::string_view conference : theme::CONFERENCES) {
        std::vector<MenuEntry> members;
        for (const auto& [team_conference, item] : teams)
            if (team_conference == conference) members.emplace_back(item);
        const std::string title = conference == "Independent" ? "Independents" : std::string(conference);
        conferences.emplace_back(submenu(title, std::move(members)));
    }

    std::vector<MenuEntry> holidays;
    for (const theme::HolidayFamily& holiday : theme::HOLIDAY_FAMILIES)
        holidays.emplace_back(items.add(menu_label(holiday.label), holiday.key));

    auto state = std::make_shared<ThemeState>();
    state->name = items.loaded_id();
    app.states().register_state(std::move(state));
    auto checks = std::make_shared<ThemeChecks>();
    checks->items = items.take_checks();
    app.states().register_state(std::move(checks));
    auto shortcuts = std::make_shared<SlackShortcutsState>();
    shortcuts->shortcuts = pages::load_slack_shortcuts(app);
    app.states().register_state(std::move(shortcuts));

    std::vector<MenuEntry> entries = std::move(base);
    entries.emplace_back(submenu("Holidays", std::move(holidays)));
    entries.emplace_back(submenu("College Football", std::move(conferences)));
    return submenu("Theme", std::move(entries));
}

Submenu navigation_menu() {
    std::vector<MenuEntry> entries;
    for (const NavigationItem& item : NAVIGATION_ITEMS) {
        if (item.menu_id.empty()) {
            entries.emplace_back(Separator{});
            continue;
        }
        MenuItem entry;
        entry.id = std::string(item.menu_id);
        entry.label = std::string(item.label);
        if (!item.accelerator.empty()) entry.accelerator = std::string(item.accelerator);
        entries.emplace_back(std::move(entry));
    }
    return submenu("Navigation", std::move(entries));
}

}  // namespace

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

void tick_theme_item(window_shell::WindowShell& app, std::string_view theme_id) {
    const ThemeChecks* checks = app.states().find<ThemeChecks>();
    if (checks == nullptr) return;
    const std::string picked = theme_menu_id(theme_id);
    for (const std::string& menu_id : checks->items) {
        // Best effort: a mark that cannot be set only looks stale.
        (void)app.set_menu_item_checked(menu_id, menu_id == picked);
    }
}

}  // namespace tavlin
