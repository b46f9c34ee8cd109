// The application's menu bar installed in the real GTK shell: what the user
// reads in it, what each item reports when chosen, and a theme pick that
// ticks, stores and repaints, and is ticked again after a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gtk_test_support.hpp"
#include "shell/app_menu.hpp"
#include "shell/menu_events.hpp"

namespace tavlin {
namespace {

using AppMenuGui = window_shell::gtk::testing::GtkShellTest;
using window_shell::gtk::GObjectPtr;
using window_shell::gtk::testing::header_background;

// Every item the application makes, as the user reads it, with the event
// it reports (its action, and "::" and the target if it has one), in the order of the menu bar: the base themes, the holidays,
// the teams in table order (Theme), then the Navigation menu.
const std::vector<std::pair<std::string, std::string>> VISIBLE_ITEMS = {
    {"Default", "theme::default"},
    {"FSU Garnet & Gold", "theme::fsu"},
    {"Halvik Services", "theme::halvik"},
    {"Tokyo (Day / Night)", "theme::tokyo"},
    {"Darcula", "theme::darcula"},
    {"Halloween", "theme::halloween"},
    {"Thanksgiving", "theme::thanksgiving"},
    {"Christmas", "theme::christmas"},
    {"Easter", "theme::easter"},
    {"Fourth of July", "theme::fourth-of-july"},
    {"Alabama (Crimson Tide)", "theme::team-alabama"},
    {"Arkansas (Razorbacks)", "theme::team-arkansas"},
    {"Auburn (Tigers)", "theme::team-auburn"},
    {"Florida (Gators)", "theme::team-florida"},
    {"Georgia (Bulldogs)", "theme::team-georgia"},
    {"Kentucky (Wildcats)", "theme::team-kentucky"},
    {"LSU (Tigers)", "theme::team-lsu"},
    {"Ole Miss (Rebels)", "theme::team-ole-miss"},
    {"Mississippi State (Bulldogs)", "theme::team-mississippi-state"},
    {"Missouri (Tigers)", "theme::team-missouri"},
    {"Oklahoma (Sooners)", "theme::team-oklahoma"},
    {"South Carolina (Gamecocks)", "theme::team-south-carolina"},
    {"Tennessee (Volunteers)", "theme::team-tennessee"},
    {"Texas (Longhorns)", "theme::team-texas"},
    {"Texas A&M (Aggies)", "theme::team-texas-am"},
    {"Vanderbilt (Commodores)", "theme::team-vanderbilt"},
    {"Illinois (Fighting Illini)", "theme::team-illinois"},
    {"Indiana (Hoosiers)", "theme::team-indiana"},
    {"Iowa (Hawkeyes)", "theme::team-iowa"},
    {"Maryland (Terrapins)", "theme::team-maryland"},
    {"Michigan (Wolverines)", "theme::team-michigan"},
    {"Michigan State (Spartans)", "theme::team-michigan-state"},
    {"Minnesota (Golden Gophers)", "theme::team-minnesota"},
    {"Nebraska (Cornhuskers)", "theme::team-nebraska"},
    {"Northwestern (Wildcats)", "theme::team-northwestern"},
    {"Ohio State (Buckeyes)", "theme::team-ohio-state"},
    {"Oregon (Ducks)", "theme::team-oregon"},
    {"Penn State (Nittany Lions)", "theme::team-penn-state"},
    {"Purdue (Boilermakers)", "theme::team-purdue"},
    {"Rutgers (Scarlet Knights)", "theme::team-rutgers"},
    {"UCLA (Bruins)", "theme::team-ucla"},
    {"USC (Trojans)", "theme::team-usc"},
    {"Washington (Huskies)", "theme::team-washington"},
    {"Wisconsin (Badgers)", "theme::team-wisconsin"},
    {"Boston College (Eagles)", "theme::team-boston-college"},
    {"California (Golden Bears)", "theme::team-california"},
    {"Clemson (Tigers)", "theme::team-clemson"},
    {"Duke (Blue Devils)", "theme::team-duke"},
    {"Florida State (Seminoles)", "theme::team-florida-state"},
    {"Georgia Tech (Yellow Jackets)", "theme::team-georgia-tech"},
    {"Louisville (Cardinals)", "theme::team-louisville"},
    {"Miami (Hurricanes)", "theme::team-miami"},
    {"NC State (Wolfpack)", "theme::team-nc-state"},
    {"North Carolina (Tar Heels)", "theme::team-north-carolina"},
    {"Pitt (Panthers)", "theme::team-pitt"},
    {"SMU (Mustangs)", "theme::team-smu"},
    {"Stanford (Cardinal)", "theme::team-stanford"},
    {"Syracuse (Orange)", "theme::team-syracuse"},
    {"Virginia (Cavaliers)", "theme::team-virginia"},
    {"Virginia Tech (Hokies)", "theme::team-virginia-tech"},
    {"Wake Forest (Demon Deacons)", "theme::team-wake-forest"},
    {"Arizona (Wildcats)", "theme::team-arizona"},
    {"Arizona State (Sun Devils)", "theme::team-arizona-state"},
    {"Baylor (Bears)", "theme::team-baylor"},
    {"BYU (Cougars)", "theme::team-byu"},
    {"Cincinnati (Bearcats)", "theme::team-cincinnati"},
    {"Colorado (Buffaloes)", "theme::team-colorado"},
    {"Houston (Cougars)", "theme::team-houston"},
    {"Iowa State (Cyclones)", "theme::team-iowa-state"},
    {"Kansas (Jayhawks)", "theme::team-kansas"},
    {"Kansas State (Wildcats)", "theme::team-kansas-state"},
    {"Oklahoma State (Cowboys)", "theme::team-oklahoma-state"},
    {"TCU (Horned Frogs)", "theme::team-tcu"},
    {"Texas Tech (Red Raiders)", "theme::team-texas-tech"},
    {"UCF (Knights)", "theme::team-ucf"},
    {"Utah (Utes)", "theme::team-utah"},
    {"West Virginia (Mountaineers)", "theme::team-west-virginia"},
    {"Notre Dame (Fighting Irish)", "theme::team-notre-dame"},
    {"Back", "back"},
    {"Forward", "forward"},
    {"Resync", "resync"},
    {"Reset Cache & Reload (signs out of all services)", "reset-cache"},
    {"Attach File…", "attach-file"},
    {"Open Copilot in Tavlin", "copilot-in-tavlin"},
    {"Open Copilot in Browser", "copilot-in-browser"},
    {"Show Teams", "teams-in-tavlin"},
    {"Open Muse in Tavlin", "muse-in-tavlin"},
    {"Open Muse in Browser", "muse-in-browser"},
    {"Open Slack in Tavlin", "slack-in-tavlin"},
    {"Slack DMs", "slack-dms"},
    {"Open Slack in Full Window", "slack-full-window"},
    {"Pin Current Slack Channel", "slack-pin-current"},
    {"Toggle Slack Sidebar", "slack-toggle-sidebar"},
    {"Diagnose Tavlin Rail", "rail-diagnose"},
    {"Diagnose Slack Pane", "slack-diagnose"},
    {"Diagnose Teams Reactions", "teams-reactions-diagnose"},
};

// A label as GTK shows it: "__" is one underscore, a single "_" marks the
// mnemonic and is not shown.
std::string shown(const std::string& label) {
    // Builds the label as shown; e.g. "_Back" gives "Back" and "a__b" gives "a_b".
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        // The bounds check keeps a trailing lone "_" from reading past the end; that "_" is then
        // dropped.
        if (label[i] == '_' && i + 1 < label.size() && label[i + 1] == '_') {
            text += '_';
            ++i;
        } else if (label[i] != '_') {
            text += label[i];
        }
    }
    return text;
}

// The standard items around them, as the platform labels them: About
// (labelled "Tavlin") and Quit in the Tavlin menu, the Edit menu, and the
// Window menu after the Navigation menu.
const std::vector<std::string> TAVLIN_AND_EDIT_ITEMS = {"Tavlin", "Quit", "Undo", "Redo", "Cut",
                                                        "Copy",   "Paste", "Select All"};
// The Window menu follows the Navigation menu in the bar.
const std::vector<std::string> WINDOW_ITEMS = {"Minimize", "Maximize", "Close Window"};

// Takes a snapshot of the installed menu-bar model's items at construction; tick state is read
// from the application each time, so it reflects later picks.
class InstalledMenu {
public:
    // The application pointer is borrowed; the menu must not outlive it.
    InstalledMenu(GtkApplication* application) : application_(application) {
        std::vector<std::pair<std::string, std::string>> items;
        // collect_menu_items fills (label, detailed action) pairs in menu-bar order.
        window_shell::gtk::testing::collect_menu_items(gtk_application_get_menubar(application), items);
        for (const auto& [label, action] : items) {
            labels_.push_back(shown(label));
            // Keyed by the shown label; a repeated label would keep only the last item's action,
            // while labels_ keeps both.
            action_of_[shown(label)] = action;
        }
    }

    // Every item of the installed model as shown, in menu-bar order.
    const std::vector<std::string>& labels() const { return labels_; }

    bool has(const std::string& label) const { return action_of_.contains(label); }
    void choose(const std::string& label) const {
        // at() throws for an unknown label, so tests check has() first.
        window_shell::gtk::testing::activate_detailed_action(application_, action_of_.at(label));
    }
    bool ticked(const std::string& label) const {
        return window_shell::gtk::testing::detailed_action_ticked(application_, action_of_.at(label));
    }
    std::vector<std::string> ticked_labels() const {
        // In map order, alphabetical rather than menu order; tests compare against single-item
        // lists, where order does not matter.
        std::vector<std::string> labels;
        for (const auto& [label, action] : action_of_)
            if (ticked(label)) labels.push_back(label);
        return labels;
    }

private:
    GtkApplication* application_;
    std::vector<std::string> labels_;
    std::map<std::string, std::string> action_of_;
};

TEST_F(AppMenuGui, every_item_shows_its_label_and_reports_its_action) {
    // build_menu returns a status-or value; both it and the install must succeed before the model
    // is read.
    auto bar = build_menu(shell());
    ASSERT_TRUE(bar.ok());
    ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    const InstalledMenu menu(application_.get());
    // Expected order: the Tavlin and Edit items, then the application's items, then the Window
    // menu.
    std::vector<std::string> expected = TAVLIN_AND_EDIT_ITEMS;
    for (const auto& item : VISIBLE_ITEMS) expected.push_back(item.first);
    expected.insert(expected.end(), WINDOW_ITEMS.begin(), WINDOW_ITEMS.end());
    EXPECT_EQ(menu.labels(), expected);
    for (const auto& [label, id] : VISIBLE_ITEMS) {
        ASSERT_TRUE(menu.has(label)) << label;
        // Cleared before each choice so exactly one event, the chosen item's, is expected.
        menu_events_.clear();
        menu.choose(label);
        EXPECT_EQ(detailed_menu_events(), std::vector<std::string>{id}) << label;
    }
}

TEST_F(AppMenuGui, picking_darcula_ticks_it_alone_stores_it_repaints_and_survives_a_restart) {
    // A window is needed so the title bar can be checked after the pick.
    build("main");
    auto bar = build_menu(shell());
    ASSERT_TRUE(bar.ok());
    ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    {
        const InstalledMenu menu(application_.get());
        // On a fresh shell the default theme is the only ticked item.
        EXPECT_EQ(menu.ticked_labels(), std::vector<std::string>{"Default"});
        menu.choose("Darcula");
        ASSERT_EQ(detailed_menu_events(), std::vector<std::string>{"theme::darcula"});
        // The recorded event is handed to handle_menu, after which the tick moves, the theme is
        // stored and the title bar repaints.
        handle_menu(shell(), menu_events_.back());
        EXPECT_EQ(menu.ticked_labels(), std::vector<std::string>{"Darcula"});
    }
    // The stored file holds exactly "darcula", with no trailing newline.
    std::ifstream stored(*shell().data_dir() / "theme.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "darcula");
    // Darcula's title bar in the light mode is #2b2b2b.
    const GdkRGBA header = header_background(title_bar_widget(shell(), "main"));
    // 0x2b / 255 is about 0.169; 1e-3 allows for colour rounding in the rendering path.
    EXPECT_NEAR(header.red, 0x2b / 255.0, 1e-3);
    EXPECT_NEAR(header.green, 0x2b / 255.0, 1e-3);
    EXPECT_NEAR(header.blue, 0x2b / 255.0, 1e-3);

    // The new shell reads the stored theme, so the rebuilt menu must tick Darcula again.
    restart_shell();
    auto again = build_menu(shell());
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(shell().install_menu_bar(again.value()).ok());
    EXPECT_EQ(InstalledMenu(application_.get()).ticked_labels(), std::vector<std::string>{"Darcula"});
}

// Desktop tools and scripts reach the items as application actions named
// for what they do: a Navigation item by its menu id, a theme item as
// "theme" with the theme id as its target.
TEST_F(AppMenuGui, outside_callers_reach_items_by_named_actions) {
    // Activates actions by name without reading the model, as an outside caller would.
    auto bar = build_menu(shell());
    ASSERT_TRUE(bar.ok());
    ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"app.back", "back"},
        {"app.reset-cache", "reset-cache"},
        {"app.slack-dms", "slack-dms"},
        {"app.theme::default", "theme::default"},
        {"app.theme::fsu", "theme::fsu"},
        {"app.theme::team-texas-am", "theme::team-texas-am"},
        {"app.theme::fourth-of-july", "theme::fourth-of-july"},
    };
    for (const auto& [action, id] : cases) {
        menu_events_.clear();
        // The same event appears as when the item is chosen in the menu bar.
        window_shell::gtk::testing::activate_detailed_action(application_.get(), action);
        EXPECT_EQ(detailed_menu_events(), std::vector<std::string>{id}) << action;
    }
}

}  // namespace
}  // namespace tavlin
