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

// Every item the application makes, as the user reads it, with the menu id
// it reports: the Navigation menu, the base themes, the holidays, then the
// teams in table order.
const std::vector<std::pair<std::string, std::string>> VISIBLE_ITEMS = {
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
    {"Default", "theme-default"},
    {"FSU Garnet & Gold", "theme-fsu"},
    {"Halvik Services", "theme-halvik"},
    {"Tokyo (Day / Night)", "theme-tokyo"},
    {"Darcula", "theme-darcula"},
    {"Halloween", "theme-halloween"},
    {"Thanksgiving", "theme-thanksgiving"},
    {"Christmas", "theme-christmas"},
    {"Easter", "theme-easter"},
    {"Fourth of July", "theme-fourth-of-july"},
    {"Alabama (Crimson Tide)", "theme-team-alabama"},
    {"Arkansas (Razorbacks)", "theme-team-arkansas"},
    {"Auburn (Tigers)", "theme-team-auburn"},
    {"Florida (Gators)", "theme-team-florida"},
    {"Georgia (Bulldogs)", "theme-team-georgia"},
    {"Kentucky (Wildcats)", "theme-team-kentucky"},
    {"LSU (Tigers)", "theme-team-lsu"},
    {"Ole Miss (Rebels)", "theme-team-ole-miss"},
    {"Mississippi State (Bulldogs)", "theme-team-mississippi-state"},
    {"Missouri (Tigers)", "theme-team-missouri"},
    {"Oklahoma (Sooners)", "theme-team-oklahoma"},
    {"South Carolina (Gamecocks)", "theme-team-south-carolina"},
    {"Tennessee (Volunteers)", "theme-team-tennessee"},
    {"Texas (Longhorns)", "theme-team-texas"},
    {"Texas A&M (Aggies)", "theme-team-texas-am"},
    {"Vanderbilt (Commodores)", "theme-team-vanderbilt"},
    {"Illinois (Fighting Illini)", "theme-team-illinois"},
    {"Indiana (Hoosiers)", "theme-team-indiana"},
    {"Iowa (Hawkeyes)", "theme-team-iowa"},
    {"Maryland (Terrapins)", "theme-team-maryland"},
    {"Michigan (Wolverines)", "theme-team-michigan"},
    {"Michigan State (Spartans)", "theme-team-michigan-state"},
    {"Minnesota (Golden Gophers)", "theme-team-minnesota"},
    {"Nebraska (Cornhuskers)", "theme-team-nebraska"},
    {"Northwestern (Wildcats)", "theme-team-northwestern"},
    {"Ohio State (Buckeyes)", "theme-team-ohio-state"},
    {"Oregon (Ducks)", "theme-team-oregon"},
    {"Penn State (Nittany Lions)", "theme-team-penn-state"},
    {"Purdue (Boilermakers)", "theme-team-purdue"},
    {"Rutgers (Scarlet Knights)", "theme-team-rutgers"},
    {"UCLA (Bruins)", "theme-team-ucla"},
    {"USC (Trojans)", "theme-team-usc"},
    {"Washington (Huskies)", "theme-team-washington"},
    {"Wisconsin (Badgers)", "theme-team-wisconsin"},
    {"Boston College (Eagles)", "theme-team-boston-college"},
    {"California (Golden Bears)", "theme-team-california"},
    {"Clemson (Tigers)", "theme-team-clemson"},
    {"Duke (Blue Devils)", "theme-team-duke"},
    {"Florida State (Seminoles)", "theme-team-florida-state"},
    {"Georgia Tech (Yellow Jackets)", "theme-team-georgia-tech"},
    {"Louisville (Cardinals)", "theme-team-louisville"},
    {"Miami (Hurricanes)", "theme-team-miami"},
    {"NC State (Wolfpack)", "theme-team-nc-state"},
    {"North Carolina (Tar Heels)", "theme-team-north-carolina"},
    {"Pitt (Panthers)", "theme-team-pitt"},
    {"SMU (Mustangs)", "theme-team-smu"},
    {"Stanford (Cardinal)", "theme-team-stanford"},
    {"Syracuse (Orange)", "theme-team-syracuse"},
    {"Virginia (Cavaliers)", "theme-team-virginia"},
    {"Virginia Tech (Hokies)", "theme-team-virginia-tech"},
    {"Wake Forest (Demon Deacons)", "theme-team-wake-forest"},
    {"Arizona (Wildcats)", "theme-team-arizona"},
    {"Arizona State (Sun Devils)", "theme-team-arizona-state"},
    {"Baylor (Bears)", "theme-team-baylor"},
    {"BYU (Cougars)", "theme-team-byu"},
    {"Cincinnati (Bearcats)", "theme-team-cincinnati"},
    {"Colorado (Buffaloes)", "theme-team-colorado"},
    {"Houston (Cougars)", "theme-team-houston"},
    {"Iowa State (Cyclones)", "theme-team-iowa-state"},
    {"Kansas (Jayhawks)", "theme-team-kansas"},
    {"Kansas State (Wildcats)", "theme-team-kansas-state"},
    {"Oklahoma State (Cowboys)", "theme-team-oklahoma-state"},
    {"TCU (Horned Frogs)", "theme-team-tcu"},
    {"Texas Tech (Red Raiders)", "theme-team-texas-tech"},
    {"UCF (Knights)", "theme-team-ucf"},
    {"Utah (Utes)", "theme-team-utah"},
    {"West Virginia (Mountaineers)", "theme-team-west-virginia"},
    {"Notre Dame (Fighting Irish)", "theme-team-notre-dame"},
};

// A label as GTK shows it: "__" is one underscore, a single "_" marks the
// mnemonic and is not shown.
std::string shown(const std::string& label) {
    std::string text;
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (label[i] == '_' && i + 1 < label.size() && label[i + 1] == '_') {
            text += '_';
            ++i;
        } else if (label[i] != '_') {
            text += label[i];
        }
    }
    return text;
}

class InstalledMenu {
public:
    InstalledMenu(GtkApplication* application) : application_(application) {
        std::vector<std::pair<std::string, std::string>> items;
        window_shell::gtk::testing::collect_menu_items(gtk_application_get_menubar(application), items);
        for (const auto& [label, action] : items) action_of_[shown(label)] = action.substr(std::string("app.").size());
    }

    bool has(const std::string& label) const { return action_of_.contains(label); }
    void choose(const std::string& label) const {
        g_action_group_activate_action(G_ACTION_GROUP(application_), action_of_.at(label).c_str(), nullptr);
    }
    bool ticked(const std::string& label) const {
        g_autoptr(GVariant) state =
            g_action_group_get_action_state(G_ACTION_GROUP(application_), action_of_.at(label).c_str());
        return state != nullptr && g_variant_get_boolean(state);
    }
    std::vector<std::string> ticked_labels() const {
        std::vector<std::string> labels;
        for (const auto& [label, action] : action_of_)
            if (ticked(label)) labels.push_back(label);
        return labels;
    }

private:
    GtkApplication* application_;
    std::map<std::string, std::string> action_of_;
};

TEST_F(AppMenuGui, every_item_shows_its_label_and_reports_its_id) {
    auto bar = build_menu(shell());
    ASSERT_TRUE(bar.ok());
    ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    const InstalledMenu menu(application_.get());
    for (const auto& [label, id] : VISIBLE_ITEMS) {
        ASSERT_TRUE(menu.has(label)) << label;
        menu_events_.clear();
        menu.choose(label);
        EXPECT_EQ(menu_events_, std::vector<std::string>{id}) << label;
    }
    EXPECT_EQ(VISIBLE_ITEMS.size(), 96u);
}

TEST_F(AppMenuGui, picking_darcula_ticks_it_alone_stores_it_repaints_and_survives_a_restart) {
    build("main");
    auto bar = build_menu(shell());
    ASSERT_TRUE(bar.ok());
    ASSERT_TRUE(shell().install_menu_bar(bar.value()).ok());
    {
        const InstalledMenu menu(application_.get());
        EXPECT_EQ(menu.ticked_labels(), std::vector<std::string>{"Default"});
        menu.choose("Darcula");
        ASSERT_EQ(menu_events_, std::vector<std::string>{"theme-darcula"});
        handle_menu(shell(), menu_events_.back());
        EXPECT_EQ(menu.ticked_labels(), std::vector<std::string>{"Darcula"});
    }
    std::ifstream stored(*shell().data_dir() / "theme.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), {}), "darcula");
    // Darcula's title bar in the light mode is #2b2b2b.
    const GdkRGBA header = header_background(shell().title_bar_widget("main"));
    EXPECT_NEAR(header.red, 0x2b / 255.0, 1e-3);
    EXPECT_NEAR(header.green, 0x2b / 255.0, 1e-3);
    EXPECT_NEAR(header.blue, 0x2b / 255.0, 1e-3);

    restart_shell();
    auto again = build_menu(shell());
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(shell().install_menu_bar(again.value()).ok());
    EXPECT_EQ(InstalledMenu(application_.get()).ticked_labels(), std::vector<std::string>{"Darcula"});
}

}  // namespace
}  // namespace tavlin
