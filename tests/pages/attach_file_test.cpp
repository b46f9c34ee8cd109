// Attach File: the target point, the one dialog and the delivery.
#include "pages/attach_file.hpp"

#include <gmock/gmock.h>

#include "page_integration_fixture.hpp"
#include "browsing/view_switching.hpp"
#include "pages/drop_routing.hpp"
#include "shell/menu_events.hpp"
#include "shell/page_integration_calls.hpp"

namespace tavlin::pages::testing {
namespace {

using ::testing::ElementsAre;
using window_shell::PhysicalSize;

// The expected values fit one pattern: a size in physical pixels is divided by the scale, and a
// missing size counts as 1280 by 800 logical. x is then 0.55 of the width for "main" and half of
// it for any other label, and y is the height less 90. For example, 2560x1600 at scale 2 gives
// 1280x800, so x = 704 and y = 710. The last case shows that y is not kept inside the view (60 -
// 90 = -30).
TEST(AttachTarget, a_point_near_the_bottom_of_the_view_in_front) {
    struct Case {
        const char* label;
        std::optional<PhysicalSize> size;
        double scale;
        double x, y;
    };
    const Case cases[] = {
        {"main", PhysicalSize{2560, 1600}, 2, 704, 710},
        {"pane-slack", PhysicalSize{2416, 1600}, 2, 604, 710},
        {"slack-full", PhysicalSize{1240, 860}, 1, 620, 770},
        {"main", std::nullopt, 2, 704, 710},
        {"pane-muse", std::nullopt, 1, 640, 710},
        {"main", PhysicalSize{1000, 60}, 1, 550, -30},
    };
    for (const Case& c : cases) {
        const AttachTarget target = attach_target_for(c.label, c.size, c.scale);
        EXPECT_EQ(target.label, c.label);
        EXPECT_DOUBLE_EQ(target.x, c.x) << c.label;
        EXPECT_DOUBLE_EQ(target.y, c.y) << c.label;
    }
}

class AttachFileTest : public PageIntegrationTest {
protected:
    // Every test here starts from the main window at scale 2, which is where the (704,710) point
    // in the expected log lines comes from.
    void SetUp() override { build_main(2.0); }
};

TEST_F(AttachFileTest, the_main_window_at_scale_2) {
    const AttachTarget target = attach_target(app, "main");
    EXPECT_EQ(target.label, "main");
    EXPECT_DOUBLE_EQ(target.x, 704);
    EXPECT_DOUBLE_EQ(target.y, 710);
}

// The menu item opens the dialog, so the direct call that follows finds it open, logs "already
// open" and opens none. Answering with no files is a cancel, and after it the next call opens a
// second dialog.
TEST_F(AttachFileTest, one_dialog_at_a_time_and_a_cancel_writes_one_line) {
    handle_menu(app, {"attach-file"});
    tavlin_attach_file(app);
    EXPECT_THAT(app.file_chooser_titles(), ElementsAre("Attach File"));
    ASSERT_TRUE(app.answer_file_chooser(std::nullopt));
    tavlin_attach_file(app);
    EXPECT_THAT(app.file_chooser_titles(), ElementsAre("Attach File", "Attach File"));
    EXPECT_THAT(logged(), ElementsAre("attach: picker already open", "attach: picker cancelled"));
}

// front is read through the reference when the dialog closes, not when it opens, so switching it
// to "main" before the answer moves the delivery there. The folder among the three picked paths is
// the one skipped. The delivery line is logged after the answer returns, hence the wait for it.
TEST_F(AttachFileTest, picked_files_go_to_the_surface_in_front_when_the_dialog_closes) {
    std::string front = "slack-full";
    attach_file_picker(app, [&] { return front; });
    std::filesystem::create_directory(files / "folder");
    front = "main";
    ASSERT_TRUE(app.answer_file_chooser(
        std::vector<std::string>{file("one.txt"), (files / "folder").string(), file("two.png")}));
    ASSERT_TRUE(wait_for_line("drop-bridge"));
    EXPECT_THAT(logged(), ElementsAre("attach: 3 file(s) picked -> main at (704,710)",
                                      "drop-bridge [main] via attach: delivered 2 file(s), 0 bytes at (704,710); "
                                      "1 skipped"));
}

// The failed open is only logged, and the way is left free: the second call opens a dialog instead
// of reporting one already open.
TEST_F(AttachFileTest, a_dialog_that_cannot_open_leaves_the_way_free) {
    app.inject_failure("choose_files");
    attach_file_picker(app, nullptr);
    app.clear_failures();
    attach_file_picker(app, nullptr);
    EXPECT_THAT(app.file_chooser_titles(), ElementsAre("Attach File"));
    EXPECT_THAT(logged(), ElementsAre("attach: picker could not open: injected failure"));
}

// A newly built child window does not become the surface in front until it is focused.
TEST_F(AttachFileTest, the_surface_in_front_is_a_focused_child_window) {
    window_shell::WindowSpec spec;
    spec.title = "Slack";
    spec.inner_size = {1240, 860};
    spec.webview.label = "slack-full";
    ASSERT_TRUE(app.build_window(std::move(spec)).ok());
    EXPECT_EQ(surface_label(app), "main");
    app.set_focused_window("slack-full");
    EXPECT_EQ(surface_label(app), "slack-full");
}

// Without the engine's way into pages nothing can be delivered: the files
// are picked or dropped as ever, and the log says they did not arrive.
class WithoutPageCalls : public PageIntegrationTest {
protected:
    // The options go to the base fixture's constructor, so the shell starts without page calls
    // from the outset.
    WithoutPageCalls() : PageIntegrationTest(options()) {}
    static window_shell::FakeShell::Options options() {
        window_shell::FakeShell::Options options;
        options.page_calls_unavailable = "page calls unavailable: the extension is missing";
        return options;
    }
    void SetUp() override { build_main(2.0); }
};

// Both the attached and the dropped files are logged with "page calls unavailable" rather than the
// whole reason set in the options. The drop at physical (400,400) resolves at scale 2 to (200,200)
// and is routed to main. Waiting for the workers lets both deliveries log before the check.
TEST_F(WithoutPageCalls, attached_and_dropped_files_are_logged_as_not_delivered) {
    attach_file_picker(app, nullptr);
    ASSERT_TRUE(app.answer_file_chooser(std::vector<std::string>{file("one.txt"), file("two.png")}));
    const window_shell::FileDropEvent drop{window_shell::FileDropKind::Drop, {file("a.txt")},
                                           window_shell::PhysicalPointF{400, 400}};
    route_window_drop(app, "main-window", drop, "teams", 72);
    EXPECT_TRUE(app.wait_for_workers());
    EXPECT_THAT(logged(), ElementsAre("attach: 2 file(s) picked -> main at (704,710)",
                                      "drop-bridge [main] via attach: 2 file(s) not delivered: page calls unavailable",
                                      "drop-resolve [main-window]: active_view=teams at (200,200) inset=72 -> main",
                                      "drop-bridge [main] via main-window: 1 file(s) not delivered: page calls "
                                      "unavailable"));
}

}  // namespace
}  // namespace tavlin::pages::testing
