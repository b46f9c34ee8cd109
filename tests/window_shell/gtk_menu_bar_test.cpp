// The menu bar and the tray menu of the GTK shell.
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "gtk_test_support.hpp"

namespace tavlin::window_shell::gtk::testing {
namespace {

using GtkMenus = GtkShellTest;

MenuBar sample_bar() {
    Submenu app{"Tavlin", true, {Standard{StandardItem::About, "Tavlin"}, Separator{}, Standard{StandardItem::Quit, {}}}};
    Submenu navigation{"Navigation", true,
                       {MenuItem{"back", "Back", true, "Primary+["},
                        MenuItem{"reset-cache", "Reset Cache && Reload (signs out of all services)", true,
                                 "Primary+Shift+R"},
                        MenuItem{"odd id!", "Odd", true, std::nullopt},
                        Separator{},
                        Submenu{"Theme", true,
                                {CheckItem{"theme-default", "Default", true, true, "theme", "default"},
                                 CheckItem{"theme-fsu", "FSU Garnet && Gold", true, false, "theme", "fsu"},
                                 CheckItem{"plain-check", "Plain", true, false}}}}};
    return MenuBar{{app, navigation}};
}

TEST_F(GtkMenus, installs_the_menu_bar_and_reports_each_choice_once) {
    ASSERT_TRUE(shell().install_menu_bar(sample_bar()).ok());
    GMenuModel* bar = gtk_application_get_menubar(application_.get());
    ASSERT_NE(bar, nullptr);
    std::vector<std::pair<std::string, std::string>> items;
    collect_menu_items(bar, items);
    std::map<std::string, std::string> action_of;
    for (const auto& [label, action] : items) action_of[label] = action;

    ASSERT_TRUE(action_of.contains("Back"));
    ASSERT_TRUE(action_of.contains("Reset Cache & Reload (signs out of all services)"));
    ASSERT_TRUE(action_of.contains("FSU Garnet & Gold"));
    ASSERT_TRUE(action_of.contains("Tavlin"));  // the About item keeps its label

    // Actions named for what they do, so that desktop tools and scripts can
    // call them: the menu id, the shared name with the item's target, or the
    // standard name; a menu id that is no action name gets a numbered one.
    EXPECT_EQ(action_of["Back"], "app.back");
    EXPECT_EQ(action_of["Reset Cache & Reload (signs out of all services)"], "app.reset-cache");
    EXPECT_EQ(action_of["Default"], "app.theme::default");
    EXPECT_EQ(action_of["FSU Garnet & Gold"], "app.theme::fsu");
    EXPECT_EQ(action_of["Plain"], "app.plain-check");
    EXPECT_EQ(action_of["Tavlin"], "app.about");
    EXPECT_EQ(action_of["_Quit"], "app.quit");
    EXPECT_TRUE(action_of["Odd"].starts_with("app.menu-item-")) << action_of["Odd"];

    g_auto(GStrv) accels = gtk_application_get_accels_for_action(application_.get(), action_of["Back"].c_str());
    ASSERT_NE(accels[0], nullptr);
    EXPECT_STREQ(accels[0], "<Primary>bracketleft");

    auto activate = [&](const std::string& label) { activate_detailed_action(application_.get(), action_of[label]); };
    activate("Back");
    activate("FSU Garnet & Gold");
    activate("Odd");
    activate("Plain");
    EXPECT_EQ(detailed_menu_events(), (std::vector<std::string>{"back", "theme::fsu", "odd id!", "plain-check"}));

    // From outside the menu: a target no item has reports nothing.
    menu_events_.clear();
    activate_detailed_action(application_.get(), "app.theme::default");
    activate_detailed_action(application_.get(), "app.theme::nowhere");
    EXPECT_EQ(detailed_menu_events(), (std::vector<std::string>{"theme::default"}));

    // The application ticks check items itself; choosing one changes nothing.
    auto ticked = [&](const std::string& label) { return detailed_action_ticked(application_.get(), action_of[label]); };
    EXPECT_FALSE(ticked("FSU Garnet & Gold"));
    EXPECT_TRUE(ticked("Default"));
    EXPECT_FALSE(ticked("Plain"));
    // One call moves the radio group's mark; other check items keep theirs.
    ASSERT_TRUE(shell().set_menu_choice("theme", "fsu").ok());
    EXPECT_TRUE(ticked("FSU Garnet & Gold"));
    EXPECT_FALSE(ticked("Default"));
    EXPECT_FALSE(ticked("Plain"));
    ASSERT_TRUE(shell().set_menu_choice("theme", "default").ok());
    EXPECT_TRUE(ticked("Default"));
    EXPECT_FALSE(ticked("FSU Garnet & Gold"));
    // No such group or target: refused, and the mark stays.
    EXPECT_FALSE(shell().set_menu_choice("theme", "none").ok());
    EXPECT_FALSE(shell().set_menu_choice("back", "default").ok());
    EXPECT_FALSE(shell().set_menu_choice("plain-check", "default").ok());
    EXPECT_TRUE(ticked("Default"));
}

// The accelerator a menu item shows beside its label, found by label.
std::optional<std::string> shown_accelerator(GMenuModel* model, const std::string& wanted) {
    for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
        g_autofree char* label = nullptr;
        if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label) && label == wanted) {
            g_autofree char* accel = nullptr;
            if (!g_menu_model_get_item_attribute(model, i, "accel", "s", &accel)) return std::nullopt;
            return std::string(accel);
        }
        for (const char* link : {G_MENU_LINK_SECTION, G_MENU_LINK_SUBMENU}) {
            g_autoptr(GMenuModel) inner = g_menu_model_get_item_link(model, i, link);
            if (inner == nullptr) continue;
            if (auto found = shown_accelerator(inner, wanted)) return found;
        }
    }
    return std::nullopt;
}

// The editing keys go to the focused page before any action: the items
// show them, but GTK holds no application accelerator for them; Quit,
// Minimize and Close Window keep theirs.
TEST_F(GtkMenus, the_editing_items_show_their_keys_without_taking_them) {
    Submenu edit{"Edit", true,
                 {Standard{StandardItem::Undo, {}}, Standard{StandardItem::Redo, {}}, Separator{},
                  Standard{StandardItem::Cut, {}}, Standard{StandardItem::Copy, {}}, Standard{StandardItem::Paste, {}},
                  Standard{StandardItem::SelectAll, {}}}};
    Submenu window{"Window", true,
                   {Standard{StandardItem::Quit, {}}, Standard{StandardItem::Minimize, {}},
                    Standard{StandardItem::CloseWindow, {}}}};
    ASSERT_TRUE(shell().install_menu_bar(MenuBar{{edit, window}}).ok());
    GMenuModel* bar = gtk_application_get_menubar(application_.get());
    // label, action, key shown, application accelerator
    const std::vector<std::array<std::string, 4>> rows = {
        {"_Undo", "app.undo", "<Primary>z", ""},
        {"_Redo", "app.redo", "<Primary><Shift>z", ""},
        {"Cu_t", "app.cut", "<Primary>x", ""},
        {"_Copy", "app.copy", "<Primary>c", ""},
        {"_Paste", "app.paste", "<Primary>v", ""},
        {"Select _All", "app.select-all", "<Primary>a", ""},
        {"_Quit", "app.quit", "<Primary>q", "<Primary>q"},
        {"Mi_nimize", "app.minimize", "<Primary>m", "<Primary>m"},
        {"_Close Window", "app.close-window", "<Primary>w", "<Primary>w"},
    };
    for (const auto& [label, action, shown, accelerator] : rows) {
        SCOPED_TRACE(label);
        EXPECT_EQ(shown_accelerator(bar, label), shown);
        g_auto(GStrv) accels = gtk_application_get_accels_for_action(application_.get(), action.c_str());
        EXPECT_EQ(accels[0] != nullptr ? std::string(accels[0]) : std::string(), accelerator);
    }
}

// Installing a bar again replaces the first one's actions by name.
TEST_F(GtkMenus, a_second_bar_takes_over_the_action_names) {
    ASSERT_TRUE(shell().install_menu_bar(sample_bar()).ok());
    ASSERT_TRUE(shell().install_menu_bar(sample_bar()).ok());
    activate_detailed_action(application_.get(), "app.back");
    activate_detailed_action(application_.get(), "app.theme::fsu");
    EXPECT_EQ(detailed_menu_events(), (std::vector<std::string>{"back", "theme::fsu"}));
    EXPECT_TRUE(detailed_action_ticked(application_.get(), "app.theme::default"));
}

TEST_F(GtkMenus, the_tray_shows_its_icon_and_menu_and_reports_each_choice) {
    std::vector<std::uint8_t> pixels(32 * 32 * 4, 0);
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 0xc0;
        pixels[i + 3] = 0xff;
    }
    TraySpec tray;
    tray.id = "tavlin-tray";
    tray.icon = Icon{32, 32, pixels};
    tray.menu = {MenuItem{"tray-open", "Open Tavlin", true, std::nullopt}, Separator{},
                 MenuItem{"tray-quit", "Quit", true, std::nullopt}};
    ASSERT_TRUE(shell().create_tray(std::move(tray)).ok());

    // The image goes to the session's runtime directory, not among the
    // user's data, and shows the icon's pixels.
    const auto icon = tray_icon_file(shell(), "tavlin-tray");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->filename(), "tavlin-tray-icon.png");
    EXPECT_EQ(icon->parent_path(),
              std::filesystem::path(g_get_user_runtime_dir()) / g_application_get_application_id(
                                                                    G_APPLICATION(application_.get())));
    EXPECT_FALSE(std::filesystem::exists(*shell().data_dir() / icon->filename()));
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_file(icon->c_str(), nullptr));
    ASSERT_TRUE(pixbuf);
    EXPECT_EQ(gdk_pixbuf_get_width(pixbuf.get()), 32);
    EXPECT_EQ(gdk_pixbuf_get_height(pixbuf.get()), 32);
    const guint8* first = gdk_pixbuf_read_pixels(pixbuf.get());
    EXPECT_EQ(std::vector<int>(first, first + 4), (std::vector<int>{0xc0, 0, 0, 0xff}));

    // The menu as the user sees it, and what choosing an item reports.
    GtkWidget* menu = tray_menu_widget(shell(), "tavlin-tray");
    ASSERT_NE(menu, nullptr);
    std::vector<GtkMenuItem*> items;
    std::vector<std::string> shown;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child != nullptr; child = child->next) {
        auto* item = GTK_MENU_ITEM(child->data);
        items.push_back(item);
        if (GTK_IS_SEPARATOR_MENU_ITEM(item))
            shown.emplace_back("---");
        else if (gtk_widget_get_visible(GTK_WIDGET(item)) && gtk_widget_get_sensitive(GTK_WIDGET(item)))
            shown.emplace_back(gtk_menu_item_get_label(item));
    }
    g_list_free(children);
    ASSERT_EQ(shown, (std::vector<std::string>{"Open Tavlin", "---", "Quit"}));
    gtk_menu_item_activate(items[2]);
    gtk_menu_item_activate(items[0]);
    EXPECT_EQ(detailed_menu_events(), (std::vector<std::string>{"tray-quit", "tray-open"}));

    // A middle click on the icon (the indicator reports no other click)
    // chooses "Open Tavlin".
    GtkWidget* middle = tray_middle_click_item(shell(), "tavlin-tray");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(middle, GTK_WIDGET(items[0]));
    EXPECT_STREQ(gtk_menu_item_get_label(GTK_MENU_ITEM(middle)), "Open Tavlin");
    gtk_menu_item_activate(GTK_MENU_ITEM(middle));
    EXPECT_EQ(detailed_menu_events(), (std::vector<std::string>{"tray-quit", "tray-open", "tray-open"}));

    // The file goes with the tray.
    shell_.reset();
    EXPECT_FALSE(std::filesystem::exists(*icon));
}

TEST_F(GtkMenus, refuses_an_icon_whose_pixels_do_not_match_its_size) {
    std::vector<std::uint8_t> pixels(10, 0);
    TraySpec tray;
    tray.id = "tavlin-tray";
    tray.icon = Icon{32, 32, pixels};
    EXPECT_FALSE(shell().create_tray(std::move(tray)).ok());
}

}  // namespace
}  // namespace tavlin::window_shell::gtk::testing
