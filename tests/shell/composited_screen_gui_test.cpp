// The application's windows on a 1366 x 768 screen where a compositor
// runs, in real WebKitGTK: GTK draws a shadow around each window there,
// which is no part of the window and may run past the screen's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gtk_test_support.hpp"
#include "started_application.hpp"
#include "shell/menu_events.hpp"
#include "popup_opening.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using window_shell::gtk::testing::describe;
using window_shell::gtk::testing::lies_within;
using window_shell::gtk::testing::visible_window;
using window_shell::gtk::testing::whole_window;
using window_shell::gtk::testing::work_area_of;

const std::string SIGN_IN = "https://login.microsoftonline.com/common/oauth2/v2.0/authorize";

// The application as start-up builds it, its menu bar in every window, on
// a display where GTK draws its windows' shadows.
class CompositedScreenGui : public testing::StartedApplicationTest {
protected:
    void SetUp() override {
        StartedApplicationTest::SetUp();
        ASSERT_TRUE(gdk_screen_is_composited(gdk_screen_get_default())) << "no compositor is announced";
        ASSERT_TRUE(run_until([&] { return !webkit_web_view_is_loading(webview_widget(shell(), "main")); }));
        load_page("main", "<html><body><p>teams</p></body></html>", "https://teams.microsoft.com/");
    }

    // Waits until the window is on screen with a page of the size; the
    // page's size as it is then.
    std::pair<int, int> shown_page(const std::string& label, int width, int height) {
        GtkWidget* window = window_widget(shell(), label);
        GtkWidget* page = GTK_WIDGET(webview_widget(shell(), label));
        run_until([&] {
            return gtk_widget_get_mapped(window) && gtk_widget_get_allocated_width(page) == width &&
                   gtk_widget_get_allocated_height(page) == height;
        }, 5s);
        run_for(200ms);
        return {gtk_widget_get_allocated_width(page), gtk_widget_get_allocated_height(page)};
    }

    static int menu_bar_width(GtkWidget* window) {
        GtkWidget* bar = window_shell::gtk::testing::menu_bar_of(window);
        int width = 0;
        if (bar != nullptr) gtk_widget_get_preferred_width(bar, &width, nullptr);
        return width;
    }
};

// Each window's page gets the size it was promised wherever the window
// shows it whole, its shadow left out: main's 1280 x 800 gives way to what
// the screen leaves below the bars, and fills the screen's height.
TEST_F(CompositedScreenGui, each_page_gets_its_size_where_the_window_without_its_shadow_fits) {
    struct Row {
        std::string label;
        std::string opened_by;  // a menu id, or a script run in "main"
        int width;
        int height;
        bool fills_the_height;
    };
    const std::vector<Row> rows = {
        {"main", "", 1280, 696, true},
        {"copilot", "copilot-in-tavlin", 1100, 696, true},
        {"slack-full", "slack-full-window", 1240, 696, true},
        {"popup-1", "window.open('" + SIGN_IN + "')", 520, 680, false},
    };
    const GdkRectangle area = work_area_of(window_widget(shell(), "main"));
    ASSERT_EQ(area.height, 768) << "the screen has a panel";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        if (row.opened_by.starts_with("window.open"))
            ASSERT_EQ(value("main", row.opened_by + "; return true"), "true");
        else if (!row.opened_by.empty())
            handle_menu(shell(), {row.opened_by});
        ASSERT_TRUE(run_until([&] { return shell().window_is_visible(row.label).value_or(false); }));
        EXPECT_EQ(shown_page(row.label, row.width, row.height), std::pair(row.width, row.height));
        GtkWidget* window = window_widget(shell(), row.label);
        const GdkRectangle visible = visible_window(window);
        EXPECT_GT(whole_window(window).width, visible.width) << "GTK draws no shadow";
        if (row.fills_the_height) {
            EXPECT_EQ(visible.height, area.height) << describe(visible);
        }
    }
}

// A popup the user's click opens, where its window fits whole.
TEST_F(CompositedScreenGui, a_popup_a_link_opens_keeps_its_520_x_680) {
    GtkWidget* main_view = GTK_WIDGET(webview_widget(shell(), "main"));
    gtk_window_present(GTK_WINDOW(window_widget(shell(), "main")));
    load_page("main",
              "<html><body style='margin:0'><a id=go href='" + SIGN_IN +
                  "' target=_blank style='display:block;width:300px;height:120px'>go</a></body></html>",
              "https://teams.microsoft.com/");
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(main_view); }));
    ASSERT_EQ(value("main", "await new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r))); "
                            "return true"),
              "true");
    const std::string label = testing::open_popup(
        shell(), [&] { EXPECT_EQ(window_shell::gtk::testing::press_at(main_view, 150, 60), main_view); });
    ASSERT_FALSE(label.empty());
    EXPECT_EQ(shown_page(label, 520, 680), std::pair(520, 680));
}

// A popup asked at a position where its window fits whole opens there at
// its size, its shadow running past the screen's edge; one asked larger
// than the screen fills it exactly; one narrower than its menu bar at the
// right edge lies wholly on the screen.
TEST_F(CompositedScreenGui, a_popup_is_sized_and_placed_by_its_window_without_its_shadow) {
    struct Row {
        std::string features;
        int width;  // the page's
        int height;
        GdkRectangle visible;  // the window's, where the page asks
    };
    const GdkRectangle area = work_area_of(window_widget(shell(), "main"));
    ASSERT_EQ(describe(area), describe({0, 0, 1366, 768})) << "the screen has a panel";
    // The title bar and the menu bar above the page, as GTK lays them out.
    GtkWidget* main_window = window_widget(shell(), "main");
    GtkWidget* main_page = GTK_WIDGET(webview_widget(shell(), "main"));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(main_window); }));
    const int bars = visible_window(main_window).height - gtk_widget_get_allocated_height(main_page);
    const std::vector<Row> rows = {
        {"left=200,top=10,width=520,height=680", 520, 680, {200, 10, 520, 680 + bars}},
        {"left=1,top=1,width=5000,height=5000", 1366, 768 - bars, {0, 0, 1366, 768}},
        {"left=1266,top=200,width=100,height=100", -1, 100, {-1, 200, -1, 100 + bars}},
        {"left=1366,top=700,width=300,height=200", -1, 200, {-1, 768 - 200 - bars, -1, 200 + bars}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.features);
        const std::string label =
            testing::open_popup(shell(), "main", "window.open('" + SIGN_IN + "', '', '" + row.features + "')");
        ASSERT_FALSE(label.empty());
        GtkWidget* window = window_widget(shell(), label);
        // A page narrower than the menu bar is as wide as the bar.
        const int width = row.width > 0 ? row.width : menu_bar_width(window);
        const auto [shown_width, shown_height] = shown_page(label, width, row.height);
        EXPECT_EQ(shown_height, row.height);
        EXPECT_EQ(shown_width, width);
        const GdkRectangle visible = visible_window(window);
        EXPECT_TRUE(lies_within(visible, area)) << describe(visible);
        GdkRectangle expected = row.visible;
        // A window narrower than its menu bar ends at the right edge.
        if (expected.width < 0) expected = {area.width - visible.width, expected.y, visible.width, expected.height};
        EXPECT_EQ(describe(visible), describe(expected));
        ASSERT_TRUE(shell().destroy_window(label).ok());
    }
}

}  // namespace
}  // namespace tavlin
