#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "window_shell/gtk/gobject_ptr.hpp"
#include "window_shell/menu.hpp"

namespace tavlin::window_shell::gtk {

// The application's menu bar as a GMenu whose items are application
// actions, named as menu.hpp tells: "app.{name}", with a text target for
// the items that have one. A check item is an action with a boolean state;
// check items that share a name are one action whose text state is the
// target of the ticked item (empty when none is), which GTK shows as a
// choice. The standard items are "app.about", "app.quit", "app.undo" and so
// on; the editing items show their keys but leave them to the focused
// widget, and Undo and Redo run when it leaves their keys alone
// (run_key_left_by_focus). Main thread.
class MenuBarActions {
public:
    using ItemHandler = std::function<void(const MenuEvent&)>;
    using StandardHandler = std::function<void(StandardItem)>;

    MenuBarActions(GtkApplication* application, const MenuBar& bar, ItemHandler on_item,
                   StandardHandler on_standard);
    ~MenuBarActions();
    MenuBarActions(const MenuBarActions&) = delete;
    MenuBarActions& operator=(const MenuBarActions&) = delete;

    // Ticks the check item of the action with the target, and so unticks
    // the others of its group. False when no check item has them.
    bool set_choice(const std::string& action, const std::string& target);

    // Runs the item whose key the focused widget saw first and left alone,
    // for the items the engine has no key binding for (Undo, Redo). False
    // when no such item has the key.
    bool run_key_left_by_focus(const GdkEventKey& event);

private:
    // What one menu item asks of its action.
    struct ItemSpec {
        std::string label;
        const char* accelerator = nullptr;
        bool enabled = true;
        std::optional<bool> checked;
        std::optional<StandardItem> standard;
        std::string action;  // the wanted name
        std::optional<std::string> target;
        // False: the accelerator is only shown, and its key goes to the
        // focused widget.
        bool application_accelerator = true;
        // With the accelerator only shown: the action runs on a key the
        // focused widget left alone.
        bool runs_when_left = false;
    };

    // One application action, the action name its items report (the
    // wanted one, even when the action had to be numbered) and, when its
    // items have targets, those targets.
    struct Action {
        MenuBarActions* owner = nullptr;
        std::optional<StandardItem> standard;
        std::string reported_name;
        bool takes_target = false;
        std::set<std::string> targets;
        std::set<std::string> checked_targets;  // those of check items
        GObjectPtr<GSimpleAction> action;
        SignalConnection activate;
    };

    GMenu* build_section(const std::vector<MenuEntry>& entries);
    void add_item(GMenu* menu, ItemSpec spec);
    Action& shared_action(const std::string& name, bool stateful, bool enabled);
    Action& own_action(std::string name, bool stateful, bool enabled);
    Action& register_action(std::string name, const GVariantType* parameter, GVariant* state, bool enabled);
    static void on_activate(GSimpleAction*, GVariant* parameter, gpointer data);

    GObjectPtr<GtkApplication> application_;
    ItemHandler on_item_;
    StandardHandler on_standard_;
    std::map<std::string, std::unique_ptr<Action>> actions_;  // by name
    // The detailed actions whose accelerators are only shown.
    std::vector<std::string> shown_only_;
    // The keys whose actions run once the focused widget left them alone.
    struct LeftKey {
        guint keyval = 0;
        GdkModifierType modifiers{};
        Action* action = nullptr;
    };
    std::vector<LeftKey> left_keys_;
    GObjectPtr<GMenu> model_;
};

}  // namespace tavlin::window_shell::gtk
