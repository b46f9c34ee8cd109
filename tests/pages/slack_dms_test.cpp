// The Slack DMs request and its re-asks on the virtual clock.
#include "pages/slack_dms.hpp"

#include <gmock/gmock.h>

#include "page_integration_fixture.hpp"
#include "pages/page_reports.hpp"

namespace tavlin::pages::testing {
namespace {

using ::testing::ElementsAre;
using std::chrono::milliseconds;

// Each test starts with the main window and a Slack pane at (72, 0), 1208 by 800.
class SlackDmsTest : public PageIntegrationTest {
protected:
    void SetUp() override {
        build_main();
        add_pane("pane-slack", {72, 0}, {1208, 800});
    }
    // The first callback records each shown view and makes it current; the second hands back the
    // current view, which is what the re-asks check.
    ViewCalls views() {
        return {[this](std::string_view view) {
                    shown.emplace_back(view);
                    this->view = std::string(view);
                },
                [this] { return view; }};
    }
    // Counts only evaluations that equal the ask script exactly, so other scripts run in the pane
    // are ignored.
    std::size_t asks() const {
        std::size_t count = 0;
        for (const auto& script : app.evaluated_scripts("pane-slack")) count += script == ask_dms_script();
        return count;
    }

    // Starts on "teams"; open_slack_dms switches it to "slack" through the callback.
    std::string view = "teams";
    std::vector<std::string> shown;
};

TEST_F(SlackDmsTest, a_silent_page_is_asked_at_0_1500_4000_and_9000_ms) {
    open_slack_dms(app, views());
    EXPECT_THAT(shown, ElementsAre("slack"));
    EXPECT_THAT(logged(), ElementsAre("open-slack-dms: requested"));
    // Steps are increments: clock times 1499, 1500, 3999, 4000, 8999, 9000 and 69000 ms, so the
    // count rises exactly at 1500, 4000 and 9000 and stays at 4 a minute later.
    const std::pair<int, std::size_t> timeline[] = {{1'499, 1}, {1, 2}, {2'499, 2}, {1, 3}, {4'999, 3}, {1, 4},
                                                    {60'000, 4}};
    for (const auto& [step, expected] : timeline) {
        app.advance_clock(milliseconds(step));
        EXPECT_EQ(asks(), expected) << "at " << app.now().count();
    }
}

TEST_F(SlackDmsTest, an_answer_stops_the_re_asks) {
    open_slack_dms(app, views());
    app.advance_clock(milliseconds(1'500));
    // The answer comes at 1500 ms, after the second ask, so the asks at 4000 and 9000 never
    // happen.
    tavlin_pane_diagnose_report(app, "dms", "none");
    app.advance_clock(milliseconds(10'000));
    EXPECT_EQ(asks(), 2u);
}

TEST_F(SlackDmsTest, leaving_the_slack_view_stops_the_re_asks) {
    open_slack_dms(app, views());
    app.advance_clock(milliseconds(1'000));
    // Leaving at 1000 ms skips the asks at 1500 and 4000; returning before 9000 lets the last one
    // run, giving 2.
    view = "teams";
    app.advance_clock(milliseconds(5'000));
    EXPECT_EQ(asks(), 1u);
    view = "slack";  // back before the last check, still no answer
    app.advance_clock(milliseconds(5'000));
    EXPECT_EQ(asks(), 2u);
}

TEST_F(SlackDmsTest, an_ask_empties_the_stash_and_no_pane_leaves_it) {
    // A fresh ask clears an earlier answer, so an old one is not taken for the new reply.
    page_reports(app).dms_answer.set("tab");
    ask_open_dms(app);
    EXPECT_EQ(page_reports(app).dms_answer.get(), std::nullopt);

    page_reports(app).dms_answer.set("route");
    // With main and its pane gone the ask has nowhere to go, and the stashed answer is left as it
    // was.
    ASSERT_TRUE(app.destroy_window("main").ok());
    ask_open_dms(app);
    EXPECT_EQ(page_reports(app).dms_answer.get(), "route");
}

}  // namespace
}  // namespace tavlin::pages::testing
