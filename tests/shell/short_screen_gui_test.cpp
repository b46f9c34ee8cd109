// The main window on short screens where a compositor runs, in real
// WebKitGTK: work areas lower than main's minimum page with its bars and
// the shadow GTK draws around it. Runs on a 1024 x 600 screen, and on a
// 1280 x 720 one with a panel along its top and one along its bottom.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "gtk_test_support.hpp"
#include "started_application.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using window_shell::gtk::testing::describe;
using window_shell::gtk::testing::minimum_size_hint;
using window_shell::gtk::testing::visible_window;
using window_shell::gtk::testing::whole_window;
using window_shell::gtk::testing::work_area_of;

// The main window as start-up builds it, its menu bar in every window, on
// a display where GTK draws its windows' shadows.
class ShortScreenGui : public testing::StartedApplicationTest {
protected:
    void SetUp() override {
        StartedApplicationTest::SetUp();
        ASSERT_TRUE(gdk_screen_is_composited(gdk_screen_get_default())) << "no compositor is announced";
    }
};

// What a window manager reads as main's minimum, its shadow in, fits the
// work area, so the desktop can maximize it; the page still fills the area
// below the bars, as wide as the area up to its 1280 px.
TEST_F(ShortScreenGui, mains_minimum_with_its_shadow_fits_the_work_area_and_its_page_fills_the_area) {
    struct Row {
        GdkRectangle screen;
        GdkRectangle area;
        int page_width;
    };
    const std::vector<Row> rows = {
        {{0, 0, 1024, 600}, {0, 0, 1024, 600}, 1024},
        {{0, 0, 1280, 720}, {0, 27, 1280, 645}, 1280},
    };
    GdkRectangle screen{};
    gdk_monitor_get_geometry(gdk_display_get_monitor(gdk_display_get_default(), 0), &screen);
    const auto row = std::find_if(rows.begin(), rows.end(),
                                  [&](const Row& each) { return describe(each.screen) == describe(screen); });
    ASSERT_NE(row, rows.end()) << "no row for the screen " << describe(screen);

    GtkWidget* window = window_widget(shell(), "main");
    GtkWidget* page = GTK_WIDGET(webview_widget(shell(), "main"));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(window) && gtk_widget_get_allocated_height(page) > 1; }));
    const GdkRectangle area = work_area_of(window);
    ASSERT_EQ(describe(area), describe(row->area)) << "the panels";
    // Below the title bar and the menu bar, as GTK lays them out.
    GtkWidget* menu_bar = window_shell::gtk::testing::menu_bar_of(window);
    ASSERT_NE(menu_bar, nullptr);
    const int bars = gtk_widget_get_allocated_height(gtk_window_get_titlebar(GTK_WINDOW(window))) +
                     gtk_widget_get_allocated_height(menu_bar);
    const auto fills = [&] {
        return gtk_widget_get_allocated_width(page) == row->page_width &&
               gtk_widget_get_allocated_height(page) == row->area.height - bars;
    };
    EXPECT_TRUE(run_until(fills, 5s)) << "page " << gtk_widget_get_allocated_width(page) << "x"
                                      << gtk_widget_get_allocated_height(page) << ", bars " << bars;
    run_for(200ms);
    EXPECT_TRUE(fills());
    EXPECT_EQ(visible_window(window).height, area.height) << describe(visible_window(window));
    EXPECT_GT(whole_window(window).height, visible_window(window).height) << "GTK draws no shadow";

    const auto minimum = minimum_size_hint(window);
    ASSERT_TRUE(minimum) << "no minimum in the size hints";
    // A window manager offers to maximize only a window whose minimum is
    // smaller than the work area (mutter: one as large is not).
    EXPECT_LT(minimum->first, area.width);
    EXPECT_LT(minimum->second, area.height);
}

}  // namespace
}  // namespace tavlin
