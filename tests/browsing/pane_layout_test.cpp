/*
 * Checks how side panes are placed to the right of the main window's left inset. pane_bounds_for
 * turns a given or measured logical size into a rectangle, the page command tavlin_set_pane_inset
 * moves that inset, and layout_panes_sized and window events place each existing pane.
 * RecordingShell writes every position and size call as text, so tests compare placement lists
 * exactly after clearing what setup recorded. The fake clock checks the settle layout that follows
 * 250 ms after resizes and scale changes.
 */
#include "browsing/pane_layout.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "recording_shell.hpp"
#include "browsing/main_window.hpp"
#include "browsing/side_panes.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"

namespace tavlin {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using window_shell::CommandArguments;
using window_shell::LogicalSize;
using window_shell::PhysicalSize;
using window_shell::window_event::Resized;

// Fed as a width, height or inset. The cases below expect a NaN size to end at the 200 minimum and
// a NaN inset to be ignored.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// A main window of the given logical inner size at the given scale.
void build_main(testing::RecordingShell& shell, LogicalSize size, double scale = 1.0) {
    // A fatal assertion returns only from this void helper, so on failure the caller carries on
    // with no main window.
    ASSERT_TRUE(build_main_window(shell).ok());
    shell.set_scale_factor("main", scale);
    // Resized carries physical pixels, so the logical size is multiplied by the scale and
    // truncated. For example, 1000x700 at scale 2 fires 2000x1400, which still measures as
    // 1000x700 logical.
    shell.fire_window_event("main", Resized{PhysicalSize{static_cast<std::uint32_t>(size.width * scale),
                                                         static_cast<std::uint32_t>(size.height * scale)}});
}

struct BoundsCase {
    const char* name;
    // When set, build_main runs with this size and scale before measuring; otherwise scale is
    // unused.
    std::optional<LogicalSize> main_window;  // none: no main window
    double scale;
    // When set, this is passed as the size to use. When empty, pane_bounds_for measures main or
    // falls back to 1280x800.
    std::optional<LogicalSize> given;
    PaneRect expected;
};

// The rectangle starts at the default inset 72 and takes the rest of the width, with each
// dimension held at 200 or more. For example, width 250 gives 250 - 72 = 178, raised to 200, and a
// NaN width or height also ends at 200; no window and no size give 1280 - 72 = 1208 by 800.
TEST(PaneBoundsFor, follows_the_window_or_the_given_size_with_200_pixel_minimums) {
    const BoundsCase cases[] = {
        {"given 1000x700", std::nullopt, 1.0, LogicalSize{1000, 700}, {72, 0, 928, 700}},
        {"given width 250", std::nullopt, 1.0, LogicalSize{250, 700}, {72, 0, 200, 700}},
        {"given height 150", std::nullopt, 1.0, LogicalSize{1000, 150}, {72, 0, 928, 200}},
        {"given width not a number", std::nullopt, 1.0, LogicalSize{NaN, 700}, {72, 0, 200, 700}},
        {"given height not a number", std::nullopt, 1.0, LogicalSize{1000, NaN}, {72, 0, 928, 200}},
        {"no main window", std::nullopt, 1.0, std::nullopt, {72, 0, 1208, 800}},
        {"main 1000x700", LogicalSize{1000, 700}, 1.0, std::nullopt, {72, 0, 928, 700}},
        {"main 1000x700 at scale 2", LogicalSize{1000, 700}, 2.0, std::nullopt, {72, 0, 928, 700}},
        {"main 900x120", LogicalSize{900, 120}, 1.0, std::nullopt, {72, 0, 828, 200}},
    };
    for (const BoundsCase& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case gets a new shell, so no window or inset from an earlier case carries over.
        testing::RecordingShell shell;
        if (test.main_window) build_main(shell, *test.main_window, test.scale);
        const PaneRect bounds = pane_bounds_for(shell, test.given);
        EXPECT_EQ(bounds.x, test.expected.x);
        EXPECT_EQ(bounds.y, test.expected.y);
        EXPECT_EQ(bounds.width, test.expected.width);
        EXPECT_EQ(bounds.height, test.expected.height);
    }
}

TEST(PaneBoundsFor, falls_back_to_1280_by_800_when_the_main_window_cannot_be_measured) {
    testing::RecordingShell shell;
    build_main(shell, {1000, 700});
    // Main exists and was sized, yet a failing inner_size still gives the 1280x800 fallback: 1280
    // - 72 = 1208.
    shell.inject_failure("inner_size", "main");
    const PaneRect bounds = pane_bounds_for(shell, std::nullopt);
    EXPECT_EQ(bounds.width, 1208);
    EXPECT_EQ(bounds.height, 800);
}

// The inset as the Teams rail reports it, through the application's own
// admission and command table.
class PaneInsetTest : public ::testing::Test {
protected:
    // Builds a 1000x700 main with both panes and sets main's address before any page call. It then
    // clears placements so tests see only the layouts they cause.
    PaneInsetTest() : shell(testing::with_application_admission(testing::with_data_dir(data_dir))) {
        build_main(shell, {1000, 700});
        EXPECT_TRUE(ensure_pane(shell, Profile::Muse));
        EXPECT_TRUE(ensure_pane(shell, Profile::Slack));
        shell.set_current_url("main", "https://teams.microsoft.com/v2/");
        shell.placements.clear();
    }

    // Sends px as raw JSON, so tests can pass fractions, integers or text through the command's
    // own argument handling.
    window_shell::CommandAnswer report(json px) {
        return shell.page_call("main", "tavlin_set_pane_inset", CommandArguments{json{{"px", std::move(px)}}});
    }

    testing::TemporaryDataDir data_dir;
    testing::RecordingShell shell;
};

// Values from 40 to 200 inclusive are stored; other numbers resolve but keep 72, and text fails to
// resolve. A layout follows only when the inset moves at least one pixel. For example, integer 72
// lays out nothing, while 120 places both panes at x 120 with width 1000 - 120 = 880.
TEST_F(PaneInsetTest, accepts_40_to_200_and_lays_out_at_once_when_it_moves_a_pixel_or_more) {
    struct Case {
        const char* name;
        json px;
        bool resolved;
        double stored;
        bool laid_out;
    };
    const Case cases[] = {
        {"39.9", 39.9, true, 72, false},  {"40", 40, true, 40, true},
        {"200", 200, true, 200, true},    {"200.5", 200.5, true, 72, false},
        {"the text 80", "80", false, 72, false}, {"72 as an integer", 72, true, 72, false},
        {"120", 120, true, 120, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case builds its own shell on the shared data directory. The 200.5 case expects 72
        // right after 200 was accepted, which shows the inset does not pass between shells that
        // way.
        testing::RecordingShell fresh(testing::with_application_admission(testing::with_data_dir(data_dir)));
        build_main(fresh, {1000, 700});
        ASSERT_TRUE(ensure_pane(fresh, Profile::Muse));
        ASSERT_TRUE(ensure_pane(fresh, Profile::Slack));
        fresh.set_current_url("main", "https://teams.microsoft.com/v2/");
        fresh.placements.clear();

        const auto answer =
            fresh.page_call("main", "tavlin_set_pane_inset", CommandArguments{json{{"px", test.px}}});

        EXPECT_EQ(answer.resolved, test.resolved) << answer.error;
        EXPECT_EQ(pane_inset(fresh), test.stored);
        if (test.laid_out) {
            // Expected text uses whole numbers, matching RecordingShell's truncation; every
            // laid-out case stores an integer.
            const std::string x = std::to_string(static_cast<int>(test.stored));
            const std::string width = std::to_string(static_cast<int>(1000 - test.stored));
            EXPECT_THAT(fresh.placements,
                        ElementsAre("pane-muse position " + x + ",0", "pane-muse size " + width + "x700",
                                    "pane-slack position " + x + ",0", "pane-slack size " + width + "x700"));
        } else {
            EXPECT_THAT(fresh.placements, IsEmpty());
        }
    }
}

TEST_F(PaneInsetTest, ignores_a_value_that_is_not_a_number) {
    // Called directly because JSON cannot carry NaN. The inset stays 72 and nothing is laid out.
    tavlin_set_pane_inset(shell, NaN);
    EXPECT_EQ(pane_inset(shell), 72);
    EXPECT_THAT(shell.placements, IsEmpty());
}

// The one-pixel threshold is measured from the stored value. For example, 73.2 is 1.2 from the 72
// last laid out but only 0.6 from the stored 72.6, so no layout happens.
TEST_F(PaneInsetTest, stores_small_drifts_without_a_layout_and_the_next_layout_uses_them) {
    ASSERT_TRUE(report(72.6).resolved);
    EXPECT_EQ(pane_inset(shell), 72.6);
    ASSERT_TRUE(report(73.2).resolved);
    EXPECT_EQ(pane_inset(shell), 73.2);
    EXPECT_THAT(shell.placements, IsEmpty());

    // With no given size the layout measures main at 1000 wide and uses the drifted 73.2.
    layout_panes_sized(shell, std::nullopt);
    // Read from the web view rather than from placements, which RecordingShell would write as 73.
    const auto* pane = shell.webview("pane-slack");
    EXPECT_EQ(pane->position.x, 73.2);
    EXPECT_DOUBLE_EQ(pane->size.width, 1000 - 73.2);
}

TEST_F(PaneInsetTest, lays_out_only_the_panes_that_exist) {
    testing::RecordingShell fresh;
    build_main(fresh, {1000, 700});
    ASSERT_TRUE(ensure_pane(fresh, Profile::Slack));
    fresh.placements.clear();
    // Only pane-slack exists on this shell, so only it is placed, at 900 - 72 = 828 wide.
    layout_panes_sized(fresh, LogicalSize{900, 600});
    EXPECT_THAT(fresh.placements, ElementsAre("pane-slack position 72,0", "pane-slack size 828x600"));
}

TEST_F(PaneInsetTest, resizes_lay_out_at_once_and_once_more_250_ms_after_the_last) {
    // Three resizes 100 ms apart; the window then settles at the last size.
    const std::uint32_t widths[] = {900, 950, 1100};
    // At scale 1 these widths give immediate pane widths 828, 878 and 1028.
    for (std::uint32_t width : widths) {
        shell.fire_window_event("main", Resized{PhysicalSize{width, 700}});
        shell.advance_clock(100ms);
    }
    const std::vector<std::string> immediate = {
        "pane-muse position 72,0",  "pane-muse size 828x700",  "pane-slack position 72,0",  "pane-slack size 828x700",
        "pane-muse position 72,0",  "pane-muse size 878x700",  "pane-slack position 72,0",  "pane-slack size 878x700",
        "pane-muse position 72,0",  "pane-muse size 1028x700", "pane-slack position 72,0",  "pane-slack size 1028x700",
    };
    EXPECT_EQ(shell.placements, immediate);

    // 149 ms after the third worker started it has not acted; the first two
    // never do.
    shell.advance_clock(149ms);
    EXPECT_EQ(shell.placements, immediate);
    // This brings the clock to 100 + 149 + 1 = 250 ms after the third resize, so one settle layout
    // runs at the last size.
    shell.advance_clock(1ms);
    auto settled = immediate;
    settled.insert(settled.end(), {"pane-muse position 72,0", "pane-muse size 1028x700", "pane-slack position 72,0",
                                   "pane-slack size 1028x700"});
    EXPECT_EQ(shell.placements, settled);
    // A further second shows the settle layout runs just once.
    shell.advance_clock(1s);
    EXPECT_EQ(shell.placements, settled);
}

TEST_F(PaneInsetTest, a_scale_change_lays_out_only_after_250_ms) {
    // A scale change is not laid out at once. After 250 ms the 2000x1400 physical size at scale 2
    // gives 1000 - 72 = 928 by 700.
    shell.fire_window_event("main", window_shell::window_event::ScaleFactorChanged{2.0, PhysicalSize{2000, 1400}});
    EXPECT_THAT(shell.placements, IsEmpty());
    shell.advance_clock(250ms);
    EXPECT_THAT(shell.placements, ElementsAre("pane-muse position 72,0", "pane-muse size 928x700",
                                              "pane-slack position 72,0", "pane-slack size 928x700"));
}

}  // namespace
}  // namespace tavlin
