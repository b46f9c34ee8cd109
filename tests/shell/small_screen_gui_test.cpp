// The application's windows on an 800 x 600 screen, in real WebKitGTK: too
// small for the main window's minimum page with its title bar and menu bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

#include "gtk_test_support.hpp"
#include "started_application.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using window_shell::gtk::testing::describe;
using window_shell::gtk::testing::lies_within;
using window_shell::gtk::testing::whole_window;
using window_shell::gtk::testing::work_area_of;

// The main window as start-up builds it: its menu bar in every window.
class SmallScreenGui : public testing::StartedApplicationTest {};

// Main's minimum page of 800 x 600 gives way to the work area less the
// bars, as built and when the user makes the window as small as it goes.
TEST_F(SmallScreenGui, the_main_window_lies_wholly_in_a_work_area_too_small_for_its_minimum) {
    GtkWidget* window = window_widget(shell(), "main");
    GtkWidget* page = GTK_WIDGET(webview_widget(shell(), "main"));
    ASSERT_TRUE(run_until([&] { return gtk_widget_get_mapped(window) && gtk_widget_get_allocated_height(page) > 1; }));
    run_for(200ms);
    const GdkRectangle area = work_area_of(window);
    // What the window takes around its page: the title bar, the menu bar
    // and its border.
    const auto around = [&] {
        const GdkRectangle whole = whole_window(window);
        return std::pair{whole.width - gtk_widget_get_allocated_width(page),
                         whole.height - gtk_widget_get_allocated_height(page)};
    };
    ASSERT_LT(area.height, 600 + around().second) << "the screen holds the minimum page with its bars";

    // The page is as large as the area lets it be, up to the minimum's
    // 800 px across.
    const auto fits = [&] {
        const auto [across, down] = around();
        return lies_within(whole_window(window), area) &&
               gtk_widget_get_allocated_width(page) == std::min(800, area.width - across) &&
               gtk_widget_get_allocated_height(page) == area.height - down;
    };
    EXPECT_TRUE(run_until(fits, 5s)) << describe(whole_window(window)) << " in " << describe(area) << ", page "
                                     << gtk_widget_get_allocated_width(page) << "x"
                                     << gtk_widget_get_allocated_height(page);

    // As small as the user can make it: the minimum is the area less the
    // bars, no more.
    gtk_window_resize(GTK_WINDOW(window), 300, 200);
    EXPECT_TRUE(run_until(fits, 5s)) << describe(whole_window(window)) << " in " << describe(area) << ", page "
                                     << gtk_widget_get_allocated_width(page) << "x"
                                     << gtk_widget_get_allocated_height(page);
}

}  // namespace
}  // namespace tavlin
