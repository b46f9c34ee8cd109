#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavlin::window_shell {

// Items the platform provides with its own label, key equivalent and action.
enum class StandardItem : std::uint8_t {
    About, Quit, Undo, Redo, Cut, Copy, Paste, SelectAll, Minimize, Maximize, CloseWindow
};

// Menu items are also reached from outside the menu, by desktop tools and
// scripts, as named actions of the application ("app.{name}" in GTK). An
// item's action is named `action`, or its menu id when `action` is empty;
// a name the platform does not accept as an action name is replaced by a
// numbered one. Items with a `target` share the action of their name and
// are told apart by the target, the action's text parameter; check items
// that share one form a radio group, whose mark set_menu_choice moves. A
// menu event reports the item's action name and target (MenuEvent),
// however the item was reached; the menu id names the item within its
// menu and is its action's name when it names none.

struct MenuItem {
    std::string id;
    std::string label;  // "&&" shows as one "&"
    bool enabled = true;
    std::optional<std::string> accelerator;  // "Primary+Shift+R"; Primary is the
                                             // platform's main modifier (Ctrl)
    std::string action{};
    std::optional<std::string> target{};
};

struct CheckItem {
    std::string id;
    std::string label;
    bool enabled = true;
    bool checked = false;
    std::string action{};
    std::optional<std::string> target{};
};

struct Separator {};

// What choosing an item reports: the name of its action (the wanted name,
// before any numbering) and its target, if it has one.
struct MenuEvent {
    std::string action;
    std::optional<std::string> target{};

    bool operator==(const MenuEvent&) const = default;
};

// The event an item reports when chosen, from its menu or from outside. Pure.
inline MenuEvent event_of(const std::string& id, const std::string& action, const std::optional<std::string>& target) {
    return MenuEvent{action.empty() ? id : action, target};
}
inline MenuEvent event_of(const MenuItem& item) { return event_of(item.id, item.action, item.target); }
inline MenuEvent event_of(const CheckItem& item) { return event_of(item.id, item.action, item.target); }

struct Standard {
    StandardItem kind = StandardItem::About;
    std::optional<std::string> label;
};

struct MenuEntry;

struct Submenu {
    std::string title;
    bool enabled = true;
    std::vector<MenuEntry> entries;
};

struct MenuEntry : std::variant<MenuItem, CheckItem, Separator, Standard, Submenu> {
    using variant::variant;
};

struct MenuBar {
    std::vector<Submenu> submenus;
};

}  // namespace tavlin::window_shell
