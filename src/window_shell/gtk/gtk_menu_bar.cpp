#include "window_shell/gtk/gtk_menu_bar.hpp"

#include <cstdint>

#include "window_shell/gtk/menu_text.hpp"

namespace tavlin::window_shell::gtk {
namespace {

// How an item's key reaches it.
enum class KeyRoute : std::uint8_t {
    // An application accelerator: GTK runs the action before the focused
    // widget sees the key.
    Application,
    // Shown beside the item only: the key goes to the focused widget, so a
    // page sees its editing keys first, and the engine edits when the page
    // leaves them alone.
    FocusedWidget,
    // As FocusedWidget, but the engine has no binding of its own for the
    // key: the item's action runs when the page leaves it alone.
    FocusedWidgetThenAction,
};

struct StandardLook {
    const char* action;
    const char* label;
    const char* accelerator;
    KeyRoute route = KeyRoute::Application;
};

StandardLook standard_look(StandardItem item) {
    constexpr auto page_first = KeyRoute::FocusedWidget;
    constexpr auto page_then_item = KeyRoute::FocusedWidgetThenAction;
    switch (item) {
        case StandardItem::About: return {"about", "_About", nullptr};
        case StandardItem::Quit: return {"quit", "_Quit", "<Primary>q"};
        case StandardItem::Undo: return {"undo", "_Undo", "<Primary>z", page_then_item};
        case StandardItem::Redo: return {"redo", "_Redo", "<Primary><Shift>z", page_then_item};
        case StandardItem::Cut: return {"cut", "Cu_t", "<Primary>x", page_first};
        case StandardItem::Copy: return {"copy", "_Copy", "<Primary>c", page_first};
        case StandardItem::Paste: return {"paste", "_Paste", "<Primary>v", page_first};
        case StandardItem::SelectAll: return {"select-all", "Select _All", "<Primary>a", page_first};
        case StandardItem::Minimize: return {"minimize", "Mi_nimize", "<Primary>m"};
        case StandardItem::Maximize: return {"maximize", "Ma_ximize", nullptr};
        case StandardItem::CloseWindow: return {"close-window", "_Close Window", "<Primary>w"};
    }
    return {"", "", nullptr};
}

// Whether a key press is the accelerator's key: as typed or, on a layout
// whose letters are not Latin, as the same key in the first layout group,
// which is how GTK matches its own accelerators.
bool is_accelerator_key(const GdkEventKey& event, guint keyval, GdkModifierType modifiers) {
    if ((event.state & gtk_accelerator_get_default_mod_mask()) != modifiers) return false;
    if (gdk_keyval_to_lower(event.keyval) == keyval) return true;
    GdkDisplay* display = event.window != nullptr ? gdk_window_get_display(event.window) : gdk_display_get_default();
    if (display == nullptr) return false;
    guint first_group = 0;
    return gdk_keymap_translate_keyboard_state(gdk_keymap_get_for_display(display), event.hardware_keycode,
                                               GdkModifierType(0), 0, &first_group, nullptr, nullptr, nullptr) &&
           gdk_keyval_to_lower(first_group) == keyval;
}

}  // namespace

MenuBarActions::MenuBarActions(GtkApplication* application, const MenuBar& bar, ItemHandler on_item,
                               StandardHandler on_standard)
    : application_(GObjectPtr<GtkApplication>::retain(application)),
      on_item_(std::move(on_item)),
      on_standard_(std::move(on_standard)),
      model_(GObjectPtr<GMenu>::adopt(g_menu_new())) {
    for (const auto& submenu : bar.submenus) {
        auto section = GObjectPtr<GMenu>::adopt(build_section(submenu.entries));
        g_menu_append_submenu(model_.get(), gtk_mnemonic_label(submenu.title).c_str(), G_MENU_MODEL(section.get()));
    }
    gtk_application_set_menubar(application, G_MENU_MODEL(model_.get()));
    // GTK makes every key a menu bar item shows an application
    // accelerator; the editing keys are given back to the focused widget.
    const char* none[] = {nullptr};
    for (const auto& detailed : shown_only_)
        gtk_application_set_accels_for_action(application, detailed.c_str(), none);
}

MenuBarActions::~MenuBarActions() {
    gtk_application_set_menubar(application_.get(), nullptr);
    for (const auto& [name, action] : actions_)
        g_action_map_remove_action(G_ACTION_MAP(application_.get()), name.c_str());
}

// Separators split a GMenu into sections; a submenu's entries are built
// section by section.
GMenu* MenuBarActions::build_section(const std::vector<MenuEntry>& entries) {
    GMenu* menu = g_menu_new();
    auto section = GObjectPtr<GMenu>::adopt(g_menu_new());
    auto close_section = [&] {
        if (g_menu_model_get_n_items(G_MENU_MODEL(section.get())) > 0)
            g_menu_append_section(menu, nullptr, G_MENU_MODEL(section.get()));
        section = GObjectPtr<GMenu>::adopt(g_menu_new());
    };
    for (const auto& entry : entries) {
        if (const auto* item = std::get_if<MenuItem>(&entry)) {
            const auto accelerator = item->accelerator ? gtk_accelerator(*item->accelerator) : std::nullopt;
            add_item(section.get(), {gtk_mnemonic_label(item->label), accelerator ? accelerator->c_str() : nullptr,
                                     item->enabled, std::nullopt, std::nullopt, event_of(*item).action, item->target});
        } else if (const auto* check = std::get_if<CheckItem>(&entry)) {
            add_item(section.get(), {gtk_mnemonic_label(check->label), nullptr, check->enabled, check->checked,
                                     std::nullopt, event_of(*check).action, check->target});
        } else if (std::holds_alternative<Separator>(entry)) {
            close_section();
        } else if (const auto* standard = std::get_if<Standard>(&entry)) {
            const auto look = standard_look(standard->kind);
            // Standard labels are already in GTK's mnemonic syntax.
            add_item(section.get(), {standard->label ? gtk_mnemonic_label(*standard->label) : look.label,
                                     look.accelerator, true, std::nullopt, standard->kind, look.action,
                                     std::nullopt, look.route == KeyRoute::Application,
                                     look.route == KeyRoute::FocusedWidgetThenAction});
        } else if (const auto* submenu = std::get_if<Submenu>(&entry)) {
            auto inner = GObjectPtr<GMenu>::adopt(build_section(submenu->entries));
            g_menu_append_submenu(section.get(), gtk_mnemonic_label(submenu->title).c_str(),
                                  G_MENU_MODEL(inner.get()));
        }
    }
    close_section();
    return menu;
}

void MenuBarActions::add_item(GMenu* menu, ItemSpec spec) {
    const bool named = g_action_name_is_valid(spec.action.c_str());
    const auto existing = actions_.find(spec.action);
    // A target joins the action of its name unless that name is taken by an
    // action without targets (or is no action name at all); the item then
    // gets an action of its own.
    const bool shared =
        spec.target && named && (existing == actions_.end() || existing->second->takes_target);
    Action& action = shared ? shared_action(spec.action, spec.checked.has_value(), spec.enabled)
                            : own_action(named ? spec.action : std::string(), spec.checked.has_value(),
                                         spec.enabled);
    const std::string name = g_action_get_name(G_ACTION(action.action.get()));
    std::string detailed = "app." + name;
    action.reported_name = spec.action;
    if (shared) {
        action.takes_target = true;
        action.targets.insert(*spec.target);
        g_autoptr(GVariant) target = g_variant_ref_sink(g_variant_new_string(spec.target->c_str()));
        g_autofree char* with_target = g_action_print_detailed_name(detailed.c_str(), target);
        detailed = with_target;
        if (spec.checked) {
            action.checked_targets.insert(*spec.target);
            if (*spec.checked) g_simple_action_set_state(action.action.get(), target);
        }
    } else {
        action.standard = spec.standard;
        if (spec.checked) g_simple_action_set_state(action.action.get(), g_variant_new_boolean(*spec.checked));
    }

    auto item = GObjectPtr<GMenuItem>::adopt(g_menu_item_new(spec.label.c_str(), detailed.c_str()));
    if (spec.accelerator != nullptr) {
        g_menu_item_set_attribute(item.get(), "accel", "s", spec.accelerator);
        if (spec.application_accelerator) {
            const char* accelerators[] = {spec.accelerator, nullptr};
            gtk_application_set_accels_for_action(application_.get(), detailed.c_str(), accelerators);
        } else {
            shown_only_.push_back(detailed);
            guint keyval = 0;
            GdkModifierType modifiers{};
            gtk_accelerator_parse(spec.accelerator, &keyval, &modifiers);
            if (spec.runs_when_left && keyval != 0) left_keys_.push_back({keyval, modifiers, &action});
        }
    }
    g_menu_append_item(menu, item.get());
}

// The action items with targets share: made by the first of them, with a
// text parameter and, for check items, a text state that starts empty. It
// stays enabled while any of its items is.
MenuBarActions::Action& MenuBarActions::shared_action(const std::string& name, bool stateful, bool enabled) {
    if (const auto found = actions_.find(name); found != actions_.end()) {
        if (enabled) g_simple_action_set_enabled(found->second->action.get(), TRUE);
        return *found->second;
    }
    return register_action(name, G_VARIANT_TYPE_STRING, stateful ? g_variant_new_string("") : nullptr, enabled);
}

// An action for one item: under the wanted name while it is free, else
// under a numbered one.
MenuBarActions::Action& MenuBarActions::own_action(std::string name, bool stateful, bool enabled) {
    if (name.empty() || actions_.contains(name)) {
        int number = static_cast<int>(actions_.size());
        do {
            name = "menu-item-" + std::to_string(number++);
        } while (actions_.contains(name));
    }
    return register_action(std::move(name), nullptr, stateful ? g_variant_new_boolean(FALSE) : nullptr, enabled);
}

MenuBarActions::Action& MenuBarActions::register_action(std::string name, const GVariantType* parameter,
                                                        GVariant* state, bool enabled) {
    auto action = std::make_unique<Action>();
    action->owner = this;
    action->action = GObjectPtr<GSimpleAction>::adopt(
        state != nullptr ? g_simple_action_new_stateful(name.c_str(), parameter, state)
                         : g_simple_action_new(name.c_str(), parameter));
    g_simple_action_set_enabled(action->action.get(), enabled);
    // The application ticks and unticks check items itself, so activating
    // one reports it and leaves its state alone.
    action->activate = SignalConnection(action->action.get(), "activate", G_CALLBACK(on_activate), action.get());
    g_action_map_add_action(G_ACTION_MAP(application_.get()), G_ACTION(action->action.get()));
    return *actions_.emplace(std::move(name), std::move(action)).first->second;
}

void MenuBarActions::on_activate(GSimpleAction*, GVariant* parameter, gpointer data) {
    auto* action = static_cast<Action*>(data);
    if (action->standard) {
        action->owner->on_standard_(*action->standard);
        return;
    }
    MenuEvent event{action->reported_name};
    if (parameter != nullptr) {
        // A caller outside the menu may name a target no item has.
        const char* target = g_variant_get_string(parameter, nullptr);
        if (!action->targets.contains(target)) {
            g_message("menu action %s: no item has the target '%s'",
                      g_action_get_name(G_ACTION(action->action.get())), target);
            return;
        }
        event.target = target;
    }
    // A copy of the handler: it may rebuild the menu bar.
    auto handler = action->owner->on_item_;
    handler(event);
}

bool MenuBarActions::run_key_left_by_focus(const GdkEventKey& event) {
    for (const auto& key : left_keys_) {
        if (!is_accelerator_key(event, key.keyval, key.modifiers)) continue;
        GAction* action = G_ACTION(key.action->action.get());
        if (!g_action_get_enabled(action)) return false;
        g_action_activate(action, nullptr);
        return true;
    }
    return false;
}

bool MenuBarActions::set_choice(const std::string& action, const std::string& target) {
    const auto found = actions_.find(action);
    if (found == actions_.end() || !found->second->checked_targets.contains(target)) return false;
    // The group's state is the ticked item's target; GTK ticks the item
    // whose target equals it.
    g_simple_action_set_state(found->second->action.get(), g_variant_new_string(target.c_str()));
    return true;
}

}  // namespace tavlin::window_shell::gtk
