#include "window_shell/gtk/window_fit.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlin::window_shell::gtk {
namespace {

// A work area below a 27-px top panel on a 1600 x 1000 screen.
constexpr ScreenRect AREA{0, 27, 1600, 973};

TEST(WindowFit, a_window_moves_back_by_what_runs_past_and_never_before_the_areas_origin) {
    struct Row {
        std::string name;
        ScreenPoint asked;
        ScreenSize whole;
        ScreenPoint placed;
    };
    const std::vector<Row> rows = {
        {"fits: stays", {100, 200}, {530, 761}, {100, 200}},
        {"flush with the far corner: stays", {1070, 239}, {530, 761}, {1070, 239}},
        {"far past the bottom right", {5000, 5000}, {530, 761}, {1070, 239}},
        {"one pixel past each far edge", {1071, 240}, {530, 761}, {1070, 239}},
        {"above and left of the area", {-300, -300}, {530, 761}, {0, 27}},
        {"over the panel", {40, 10}, {530, 761}, {40, 27}},
        {"across fits, down runs past", {200, 5000}, {530, 761}, {200, 239}},
        {"larger than the area: at its origin", {300, 300}, {2000, 1200}, {0, 27}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const ScreenPoint placed = place_window(row.asked, row.whole, AREA);
        EXPECT_EQ(placed.x, row.placed.x);
        EXPECT_EQ(placed.y, row.placed.y);
    }
    // An area away from the desktop's origin, as a second monitor's.
    const ScreenPoint placed = place_window({-50, 5000}, {530, 761}, {1600, 0, 1024, 768});
    EXPECT_EQ(placed.x, 1600);
    EXPECT_EQ(placed.y, 7);
}

TEST(WindowFit, the_content_gives_way_to_the_area_less_what_lies_around_it) {
    const ScreenSize around{10, 81};
    EXPECT_EQ(fit_content({520, 680}, AREA, around), (ScreenSize{520, 680}));
    EXPECT_EQ(fit_content({5000, 5000}, AREA, around), (ScreenSize{1590, 892}));
    // Main's 800 x 600 minimum on an 800 x 600 screen.
    EXPECT_EQ(fit_content({800, 600}, {0, 0, 800, 600}, around), (ScreenSize{790, 519}));
    EXPECT_EQ(fit_content({800, 600}, {0, 0, 40, 50}, around), (ScreenSize{30, 1}));
}

TEST(WindowFit, a_side_the_page_asks_below_100_is_100_and_one_it_does_not_ask_is_the_promised) {
    EXPECT_EQ(page_side(10, 520), 100);
    EXPECT_EQ(page_side(1, 680), 100);
    EXPECT_EQ(page_side(99, 680), 100);
    EXPECT_EQ(page_side(100, 680), 100);
    EXPECT_EQ(page_side(600, 520), 600);
    EXPECT_EQ(page_side(0, 520), 520);
    EXPECT_EQ(page_side(-5, 680), 680);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
