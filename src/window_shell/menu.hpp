#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tavlin::window_shell {

// Items the platform provides with its own label, key equivalent and action.
enum class StandardItem : std::uint8_t {
    About, Quit, Undo, Redo, Cut, Copy, Paste, SelectAll, Minimize, Maximize, CloseWindow
};

struct MenuItem {
    std::string id;
    std::string label;  // "&&" shows as one "&"
    bool enabled = true;
    std::optional<std::string> accelerator;  // "Cmd+Shift+R"; Cmd is Ctrl on Linux
};

struct CheckItem {
    std::string id;
    std::string label;
    bool enabled = true;
    bool checked = false;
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
