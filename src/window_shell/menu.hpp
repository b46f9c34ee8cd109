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
// that share one form a single choice. A menu event always reports the
// item's menu id, however the item was reached.

struct MenuItem {
    std::string id;
    std::string label;  // "&&" shows as one "&"
    bool enabled = true;
    std::optional<std::string> accelerator;  // "Cmd+Shift+R"; Cmd is Ctrl on Linux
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
