/*
 * Checks the geometry used to place shell windows: place_window and place_title_bar pull a window
 * back inside a work area, fit_content and whole_size bound content and window sizes,
 * choose_monitor picks a monitor index, and page_side settles a side the page asks for. Most rows
 * share one work area, AREA. Points at INT_MIN and INT_MAX pin the results at the ends of int.
 */
#include "window_shell/gtk/window_fit.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tavlin::window_shell::gtk {

// These overloads sit in the types' namespace so gtest finds them and prints points and sizes
// readably when an EXPECT_EQ fails.
void PrintTo(const ScreenPoint& point, std::ostream* out) { *out << "(" << point.x << "," << point.y << ")"; }
void PrintTo(const ScreenSize& size, std::ostream* out) { *out << size.width << "x" << size.height; }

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
    // AREA's far corner is (1600, 1000), so a 530 x 761 window may start at most at x 1600 - 530 =
    // 1070 and y 1000 - 761 = 239. Anything further is pulled back to that point, and anything
    // before (0, 27) is pushed up to it. When a window is larger than the area, the origin wins
    // over the far edge.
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
    // This area is 1024 x 768 at x 1600. The asked x of -50 rises to 1600, and y 5000 falls to 768
    // - 761 = 7.
    EXPECT_EQ(placed.x, 1600);
    EXPECT_EQ(placed.y, 7);
}

TEST(WindowFit, the_content_gives_way_to_the_area_less_what_lies_around_it) {
    // around is what the window adds to its content in width and height.
    const ScreenSize around{10, 81};
    EXPECT_EQ(fit_content({520, 680}, AREA, around), (ScreenSize{520, 680}));
    // The content is capped at the area less around: 1600 - 10 = 1590 and 973 - 81 = 892. Smaller
    // content is kept as asked.
    EXPECT_EQ(fit_content({5000, 5000}, AREA, around), (ScreenSize{1590, 892}));
    // Main's 800 x 600 minimum on an 800 x 600 screen.
    EXPECT_EQ(fit_content({800, 600}, {0, 0, 800, 600}, around), (ScreenSize{790, 519}));
    // 50 - 81 would be negative, yet the height comes out as 1, so neither side falls below one
    // pixel.
    EXPECT_EQ(fit_content({800, 600}, {0, 0, 40, 50}, around), (ScreenSize{30, 1}));
}

TEST(WindowFit, a_window_is_placed_at_its_title_bar_whatever_point_is_asked) {
    // A 520 x 680 page below a 47-px title bar and a 25-px menu bar.
    constexpr ScreenSize WHOLE{520, 752};
    struct Row {
        std::string name;
        ScreenPoint asked;
        ScreenPoint border_start;
        ScreenPoint title_bar;
    };
    // The window's outer origin is the title bar less border_start. At (3, 29) with a 5-px border
    // that origin would be (-2, 24), so it is moved to (0, 27) and the title bar lands at (5, 32).
    // Bordered, the whole is 530 x 762, so the outer origin stops at (1070, 238) and the title bar
    // at (1075, 243). Unbordered, it stops at (1600 - 520, 1000 - 752) = (1080, 248).
    const std::vector<Row> rows = {
        {"fits: the title bar where asked", {100, 200}, {0, 0}, {100, 200}},
        {"fits with a 5-px border around", {100, 200}, {5, 5}, {100, 200}},
        {"the border just inside the area's origin", {3, 29}, {5, 5}, {5, 32}},
        {"flush with the far corner, no border", {1080, 248}, {0, 0}, {1080, 248}},
        {"flush with the far corner, border in", {1075, 243}, {5, 5}, {1075, 243}},
        {"the most negative point", {INT_MIN, INT_MIN}, {0, 0}, {0, 27}},
        {"the most negative point, border in", {INT_MIN, INT_MIN}, {5, 5}, {5, 32}},
        {"the most positive point", {INT_MAX, INT_MAX}, {0, 0}, {1080, 248}},
        {"the most positive point, border in", {INT_MAX, INT_MAX}, {5, 5}, {1075, 243}},
        {"one edge at each end", {INT_MIN, INT_MAX}, {5, 5}, {5, 243}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The border is added on both sides of each axis.
        const ScreenSize whole{WHOLE.width + 2 * row.border_start.x, WHOLE.height + 2 * row.border_start.y};
        EXPECT_EQ(place_title_bar(row.asked, whole, row.border_start, AREA), row.title_bar);
    }
    // place_window takes the far points too.
    EXPECT_EQ(place_window({INT_MIN, INT_MAX}, WHOLE, AREA), (ScreenPoint{0, 248}));
    EXPECT_EQ(place_window({INT_MAX, INT_MIN}, WHOLE, AREA), (ScreenPoint{1080, 27}));
}

TEST(WindowFit, a_window_is_never_smaller_than_its_minimum) {
    const ScreenSize around{0, 72};
    // A 100 x 100 page under a menu bar 321 px wide.
    EXPECT_EQ(whole_size({100, 100}, around, {321, 120}), (ScreenSize{321, 172}));
    EXPECT_EQ(whole_size({520, 680}, around, {321, 120}), (ScreenSize{520, 752}));
    // 300 + 10 = 310 is below 331 and 20 + 82 = 102 is below 130, so both sides take the minimum.
    EXPECT_EQ(whole_size({300, 20}, {10, 82}, {331, 130}), (ScreenSize{331, 130}));
}

TEST(WindowFit, a_window_opens_on_the_monitor_its_position_or_opener_names_else_on_the_primary) {
    // Layouts of monitors, by their geometry; the primary is marked.
    const MonitorPlace left_big{{0, 0, 1920, 1080}, false};
    const MonitorPlace right_small_primary{{1920, 0, 1366, 768}, true};
    const std::vector<MonitorPlace> side_by_side = {left_big, right_small_primary};
    // No monitor covers the desktop's origin.
    const std::vector<MonitorPlace> off_origin = {{{0, 1080, 1920, 1080}, false}, {{1920, 0, 1366, 768}, true}};
    const std::vector<MonitorPlace> unmarked = {{{0, 0, 1366, 768}, false}, {{1366, 0, 1920, 1080}, false}};
    const std::vector<MonitorPlace> stacked_primary_below = {{{0, 0, 1920, 1080}, false},
                                                             {{0, 1080, 1920, 1080}, true}};
    struct Row {
        std::string name;
        std::vector<MonitorPlace> monitors;
        OpeningPlace place;
        std::optional<std::size_t> chosen;
    };
    // With nothing given, choose_monitor picks the primary, or the first when none is marked.
    // Given only an opener, it picks the monitor with the largest overlap, or the primary when
    // none overlaps. A given point takes precedence over an opener and selects the monitor holding
    // it, else the nearest. An empty list yields no index.
    const std::vector<Row> rows = {
        {"no monitor", {}, {}, std::nullopt},
        {"one monitor", {left_big}, {}, 0},
        {"main: the primary, not the one at the origin", side_by_side, {}, 1},
        {"main: the primary where none covers the origin", off_origin, {}, 1},
        {"main: the primary below", stacked_primary_below, {}, 1},
        {"main: none marked primary, the first", unmarked, {}, 0},
        {"a popup: its opener's monitor", side_by_side, {std::nullopt, ScreenRect{100, 100, 1280, 800}}, 0},
        {"a popup: the monitor with most of its opener",
         side_by_side,
         {std::nullopt, ScreenRect{1800, 100, 1280, 600}},
         1},
        {"a popup whose opener lies on no monitor: the primary",
         side_by_side,
         {std::nullopt, ScreenRect{-5000, -5000, 100, 100}},
         1},
        {"asked on a monitor", side_by_side, {ScreenPoint{100, 100}, ScreenRect{1920, 0, 800, 600}}, 0},
        {"asked on the other monitor", side_by_side, {ScreenPoint{2000, 700}, std::nullopt}, 1},
        {"asked below the small monitor: the nearest", side_by_side, {ScreenPoint{2500, 900}, std::nullopt}, 1},
        {"asked in the gap of an L: the nearest", off_origin, {ScreenPoint{100, 900}, std::nullopt}, 0},
        {"asked at the most negative point", side_by_side, {ScreenPoint{INT_MIN, INT_MIN}, std::nullopt}, 0},
        {"asked at the most positive point", side_by_side, {ScreenPoint{INT_MAX, INT_MAX}, std::nullopt}, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(choose_monitor(row.monitors, row.place), row.chosen);
    }
}

// A side of zero or below counts as not asked and takes the promised value. From 1 to 99 it is
// raised to 100, and 100 or more is kept.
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
