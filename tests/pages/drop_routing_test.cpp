// The drop handlers of the main window, the panes and child windows.
#include "pages/drop_routing.hpp"

#include <gmock/gmock.h>

#include <limits>

#include "page_integration_fixture.hpp"

namespace tavlin::pages::testing {
namespace {

using ::testing::ElementsAre;
using window_shell::FileDropEvent;
using window_shell::FileDropKind;

// Every test drop here is of kind Drop with a physical point; the Enter, Over and Leave events are
// built inline in their own test.
FileDropEvent drop_at(std::vector<std::string> paths, double x, double y) {
    return {FileDropKind::Drop, std::move(paths), window_shell::PhysicalPointF{x, y}};
}

class DropRoutingTest : public PageIntegrationTest {
protected:
    void SetUp() override {
        // At scale 2 each physical coordinate below is halved, and the slack pane begins 72
        // logical pixels in, matching the inset of 72 passed to every route call.
        build_main(2.0);
        add_pane("pane-slack", {72, 0}, {1208, 800});
    }
};

TEST_F(DropRoutingTest, left_of_the_inset_goes_to_teams_whatever_the_view) {
    // At scale 2, x 143.8 is 71.9 logical, just left of the 72 inset, so the drop goes to main
    // even with slack active; the log prints the point as 72.
    route_window_drop(app, "main-window", drop_at({file("a.txt")}, 143.8, 600), "slack", 72);
    // The bridge line is logged asynchronously, so the test waits for it before reading the log.
    ASSERT_TRUE(wait_for_line("drop-bridge"));
    EXPECT_THAT(logged(), ElementsAre("drop-resolve [main-window]: active_view=slack at (72,300) inset=72 -> main",
                                      "drop-bridge [main] via main-window: delivered 1 file(s), 0 bytes at (72,300); "
                                      "0 skipped"));
}

TEST_F(DropRoutingTest, right_of_it_the_slack_view_gets_the_point_relative_to_the_pane) {
    // Physical (1000,200) halves to (500,100); taking away the pane's x of 72 gives the
    // pane-relative (428,100) that the bridge delivers.
    route_window_drop(app, "slack-webview", drop_at({file("b.txt")}, 1000, 200), "slack", 72);
    ASSERT_TRUE(wait_for_line("drop-bridge"));
    EXPECT_THAT(logged(),
                ElementsAre("drop-resolve [slack-webview]: active_view=slack at (500,100) inset=72 -> pane-slack",
                            "drop-bridge [pane-slack] via slack-webview: delivered 1 file(s), 0 bytes at (428,100); "
                            "0 skipped"));
    // The finish call hands the page the file count and the pane-relative point.
    EXPECT_EQ(app.evaluated_scripts("pane-slack").back(), "window.__tavlinDropBridge.finish(1, 428, 100);");
}

TEST_F(DropRoutingTest, the_muse_view_consumes_and_a_repeat_is_ignored) {
    const auto paths = std::vector<std::string>{file("c.txt")};
    // Three routes with the same file list: muse consumes the first without delivery, the second
    // goes to main, and the third, from the slack webview with the teams view, resolves to main
    // again and is rejected as a duplicate.
    route_window_drop(app, "main-window", drop_at(paths, 400, 400), "muse", 72);
    route_window_drop(app, "main-window", drop_at(paths, 400, 400), "teams", 72);
    route_window_drop(app, "slack-webview", drop_at(paths, 400, 400), "teams", 72);
    // The one bridge line comes last, after the duplicate was already rejected, so it has to be
    // awaited.
    ASSERT_TRUE(wait_for_line("drop-bridge"));
    EXPECT_THAT(logged(), ElementsAre("drop-resolve [main-window]: active_view=muse at (200,200) inset=72 -> none "
                                      "(consumed)",
                                      "drop: consumed (no bridge target for this view)",
                                      "drop-resolve [main-window]: active_view=teams at (200,200) inset=72 -> main",
                                      "drop-resolve [slack-webview]: active_view=teams at (200,200) inset=72 -> main",
                                      "drop: duplicate event for the same files \u2014 ignored",
                                      "drop-bridge [main] via main-window: delivered 1 file(s), 0 bytes at (200,200); "
                                      "0 skipped"));
}

TEST_F(DropRoutingTest, only_the_drop_itself_is_handled) {
    // Enter, Over and Leave go to all three handlers; none of them logs anything for these kinds.
    for (auto kind : {FileDropKind::Enter, FileDropKind::Over, FileDropKind::Leave}) {
        route_window_drop(app, "main-window", {kind, {file("d.txt")}, window_shell::PhysicalPointF{1, 1}}, "teams", 72);
        bridge_child_window_drop(app, "main", {kind, {file("d.txt")}, window_shell::PhysicalPointF{1, 1}});
        // The muse pane handler takes an event with no position.
        consume_muse_pane_drop(app, {kind, {file("d.txt")}, std::nullopt}, "muse");
    }
    EXPECT_TRUE(logged().empty());
}

TEST_F(DropRoutingTest, a_scale_of_zero_still_drops_at_a_usable_point) {
    // With a zero scale the physical (10,10) must still reach the page as a finite point; the
    // expectations pin it to (0,0).
    app.set_scale_factor("main", 0.0);
    route_window_drop(app, "main-window", drop_at({file("e.txt")}, 10, 10), "teams", 72);
    ASSERT_TRUE(wait_for_line("drop-bridge"));
    EXPECT_EQ(app.evaluated_scripts("main").back(), "window.__tavlinDropBridge.finish(1, 0, 0);");
    // The line gives the point the page got.
    EXPECT_EQ(logged().back(), "drop-bridge [main] via main-window: delivered 1 file(s), 0 bytes at (0,0); 0 skipped");
}

TEST_F(DropRoutingTest, a_child_window_takes_its_drop_at_its_own_scale) {
    // A separate window labelled slack-popup-1, built here and given scale 2, receives the
    // child-window drop.
    window_shell::WindowSpec spec;
    spec.title = "Slack";
    spec.inner_size = {520, 680};
    spec.webview.label = "slack-popup-1";
    ASSERT_TRUE(app.build_window(std::move(spec)).ok());
    app.set_scale_factor("slack-popup-1", 2.0);
    // Physical (300,200) at the popup's own scale of 2 arrives as (150,100); no pane offset
    // applies to a child window.
    bridge_child_window_drop(app, "slack-popup-1", drop_at({file("f.txt")}, 300, 200));
    // A label with no window behind it produces no log line, as the single expected line shows.
    bridge_child_window_drop(app, "gone", drop_at({file("g.txt")}, 300, 200));
    ASSERT_TRUE(wait_for_line("drop-bridge"));
    EXPECT_THAT(logged(), ElementsAre("drop-bridge [slack-popup-1] via child-window: delivered 1 file(s), 0 bytes at "
                                      "(150,100); 0 skipped"));
}

TEST_F(DropRoutingTest, the_muse_pane_consumes_with_its_line) {
    // The three paths are counted in the consumed line and never delivered; the drop point plays
    // no part in it.
    consume_muse_pane_drop(app, drop_at({"/a", "/b", "/c"}, 5, 5), "muse");
    EXPECT_THAT(logged(), ElementsAre("drop: 3 file(s) dropped on the Muse pane (active_view=muse) \u2014 consumed, not "
                                      "delivered; use Attach File\u2026"));
}

}  // namespace
}  // namespace tavlin::pages::testing
