#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/menu.hpp"

namespace tavlin::window_shell::gtk {

// The application's menu bar as a GMenu with one application action per
// item. Check items are actions with a boolean state. Main thread.
class MenuBarActions {
public:
    using ItemHandler = std::function<void(const std::string& menu_id)>;
    using StandardHandler = std::function<void(StandardItem)>;

    MenuBarActions(GtkApplication* application, const MenuBar& bar, ItemHandler on_item,
                   StandardHandler on_standard);
    ~MenuBarActions();
    MenuBarActions(const MenuBarActions&) = delete;
    MenuBarActions& operator=(const MenuBarActions&) = delete;

    // False when no check item has the id.
    bool set_checked(const std::string& menu_id, bool checked);

private:
    struct Action {
        MenuBarActions* owner = nullptr;
        std::string menu_id;
        std::optional<StandardItem> standard;
        GObjectPtr<GSimpleAction> action;
        SignalConnection activate;
    };

    GMenu* build_section(const std::vector<MenuEntry>& entries);
    void add_item(GMenu* menu, const std::string& label, const char* accelerator, bool enabled,
                  std::optional<bool> checked, std::string menu_id, std::optional<StandardItem> standard);
    static void on_activate(GSimpleAction*, GVariant*, gpointer data);

    GObjectPtr<GtkApplication> application_;
    ItemHandler on_item_;
    StandardHandler on_standard_;
    std::vector<std::unique_ptr<Action>> actions_;
    std::map<std::string, GSimpleAction*> check_items_;
    GObjectPtr<GMenu> model_;
};

}  // namespace tavlin::window_shell::gtk
