#include "window_shell/gtk/gtk_menu_bar.hpp"

#include "window_shell/gtk/menu_text.hpp"

namespace tavlin::window_shell::gtk {
namespace {

struct StandardLook {
    const char* label;
    const char* accelerator;
};

StandardLook standard_look(StandardItem item) {
    switch (item) {
        case StandardItem::About: return {"_About", nullptr};
        case StandardItem::Quit: return {"_Quit", "<Primary>q"};
        case StandardItem::Undo: return {"_Undo", "<Primary>z"};
        case StandardItem::Redo: return {"_Redo", "<Primary><Shift>z"};
        case StandardItem::Cut: return {"Cu_t", "<Primary>x"};
        case StandardItem::Copy: return {"_Copy", "<Primary>c"};
        case StandardItem::Paste: return {"_Paste", "<Primary>v"};
        case StandardItem::SelectAll: return {"Select _All", "<Primary>a"};
        case StandardItem::Minimize: return {"Mi_nimize", "<Primary>m"};
        case StandardItem::Maximize: return {"Ma_ximize", nullptr};
        case StandardItem::CloseWindow: return {"_Close Window", "<Primary>w"};
    }
    return {"", nullptr};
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
}

MenuBarActions::~MenuBarActions() {
    gtk_application_set_menubar(application_.get(), nullptr);
    for (const auto& action : actions_)
        g_action_map_remove_action(G_ACTION_MAP(application_.get()),
                                   g_action_get_name(G_ACTION(action->action.get())));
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
            add_item(section.get(), item->label, accelerator ? accelerator->c_str() : nullptr, item->enabled,
                     std::nullopt, item->id, std::nullopt);
        } else if (const auto* check = std::get_if<CheckItem>(&entry)) {
            add_item(section.get(), check->label, nullptr, check->enabled, check->checked, check->id, std::nullopt);
        } else if (std::holds_alternative<Separator>(entry)) {
            close_section();
        } else if (const auto* standard = std::get_if<Standard>(&entry)) {
            const auto look = standard_look(standard->kind);
            const std::string label = standard->label ? gtk_mnemonic_label(*standard->label) : look.label;
            // Standard labels are already in GTK's mnemonic syntax.
            add_item(section.get(), label, look.accelerator, true, std::nullopt, {}, standard->kind);
        } else if (const auto* submenu = std::get_if<Submenu>(&entry)) {
            auto inner = GObjectPtr<GMenu>::adopt(build_section(submenu->entries));
            g_menu_append_submenu(section.get(), gtk_mnemonic_label(submenu->title).c_str(),
                                  G_MENU_MODEL(inner.get()));
        }
    }
    close_section();
    return menu;
}

void MenuBarActions::add_item(GMenu* menu, const std::string& label, const char* accelerator, bool enabled,
                              std::optional<bool> checked, std::string menu_id,
                              std::optional<StandardItem> standard) {
    // Menu ids may hold characters that action names may not, so actions
    // are numbered.
    const std::string name = "tavlin-menu-" + std::to_string(actions_.size());
    auto action = std::make_unique<Action>();
    action->owner = this;
    action->menu_id = std::move(menu_id);
    action->standard = standard;
    action->action = GObjectPtr<GSimpleAction>::adopt(
        checked ? g_simple_action_new_stateful(name.c_str(), nullptr, g_variant_new_boolean(*checked))
                : g_simple_action_new(name.c_str(), nullptr));
    g_simple_action_set_enabled(action->action.get(), enabled);
    // The application ticks and unticks check items itself, so activating
    // one reports it and leaves its state alone.
    action->activate = SignalConnection(action->action.get(), "activate", G_CALLBACK(on_activate), action.get());
    g_action_map_add_action(G_ACTION_MAP(application_.get()), G_ACTION(action->action.get()));

    const std::string detailed = "app." + name;
    const std::string text = standard ? label : gtk_mnemonic_label(label);
    auto item = GObjectPtr<GMenuItem>::adopt(g_menu_item_new(text.c_str(), detailed.c_str()));
    if (accelerator != nullptr) {
        g_menu_item_set_attribute(item.get(), "accel", "s", accelerator);
        const char* accelerators[] = {accelerator, nullptr};
        gtk_application_set_accels_for_action(application_.get(), detailed.c_str(), accelerators);
    }
    g_menu_append_item(menu, item.get());
    if (checked) check_items_[action->menu_id] = action->action.get();
    actions_.push_back(std::move(action));
}

void MenuBarActions::on_activate(GSimpleAction*, GVariant*, gpointer data) {
    auto* action = static_cast<Action*>(data);
    if (action->standard) {
        action->owner->on_standard_(*action->standard);
    } else {
        // A copy: the handler may rebuild the menu bar.
        auto handler = action->owner->on_item_;
        const std::string menu_id = action->menu_id;
        handler(menu_id);
    }
}

bool MenuBarActions::set_checked(const std::string& menu_id, bool checked) {
    auto found = check_items_.find(menu_id);
    if (found == check_items_.end()) return false;
    g_simple_action_set_state(found->second, g_variant_new_boolean(checked));
    return true;
}

}  // namespace tavlin::window_shell::gtk
