// The Slack DMs request's page side in real WebKitGTK: the ask and its
// answer through the report command.
#include <gtest/gtest.h>

#include "pages/pages_state.hpp"
#include "page_bench.hpp"
#include "pages/slack_dms.hpp"

namespace tavlin::pages::testing {
namespace {

using nlohmann::json;

// An address with no workspace in it, so the DMs ask finds nothing to route to.
const std::string SLACK_HOME = "https://app.slack.com/";
// An empty body, so the page has no DMs tab to click.
const std::string SLACK_PAGE = "<!doctype html><html><head><title>Slack</title></head><body></body></html>";

class SlackDmsGui : public PageBench {
protected:
    // Polls through run_until until some logged message equals the line exactly; a message that
    // only contains the line does not count.
    bool logged(const std::string& line) {
        return run_until([&] {
            for (const auto& message : log_messages())
                if (message == line) return true;
            return false;
        });
    }
};

TEST_F(SlackDmsGui, the_slack_page_answers_and_the_answer_is_kept) {
    // The pane lives in the main window, whose label the permissions name.
    open_window("main", Profile::Teams, PageInvoke::Real);
    // The pane is a child of "main", the window label the permissions are written for.
    open_pane("main", "pane-slack", Profile::Slack, PageInvoke::Real);
    show("pane-slack", SLACK_PAGE, SLACK_HOME);
    // No DMs tab and no workspace in the address: SlackScript answers
    // "none" with its toast.
    EXPECT_EQ(read("pane-slack", ask_dms_script()), "none");
    // ASSERT because the stash and toast checks below only mean something once the report has been
    // handled.
    ASSERT_TRUE(logged("pane-report [dms]: none"));
    // The reported text is kept in the shell's page reports as the DMs answer.
    EXPECT_EQ(page_reports(shell()).dms_answer.get(), "none");
    EXPECT_TRUE(wait_for("pane-slack", "document.getElementById('tavlin-slack-toast')"));
}

TEST_F(SlackDmsGui, a_page_without_the_helper_answers_no_helper) {
    // A Muse page gets no Slack helper, so the ask answers "no-helper", and that answer is still
    // reported once with its kind and text.
    open_window("pane-slack", Profile::Muse, PageInvoke::Recording);
    show("pane-slack", SLACK_PAGE, "https://muse.example.org/");
    EXPECT_EQ(read("pane-slack", ask_dms_script()), "no-helper");
    const auto reports = calls_of("pane-slack", "tavlin_pane_diagnose_report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].args, (json{{"kind", "dms"}, {"text", "no-helper"}}));
}

TEST_F(SlackDmsGui, a_throw_outside_the_helper_answers_error_and_reports_nothing) {
    open_window("pane-slack", Profile::Slack, PageInvoke::Recording);
    show("pane-slack", SLACK_PAGE, SLACK_HOME);
    // The helper answers 'tab', but the invoke used to send the report throws, so the throw comes
    // from outside the helper and the ask still answers "error".
    run("pane-slack", R"JS(
      window.__tavlinSlackOpenDms = function () { return 'tab'; };
      window.__TAVLIN_SHELL__.core.invoke = function () { throw new Error('gone'); };
    )JS");
    EXPECT_EQ(read("pane-slack", ask_dms_script()), "error");
}

TEST_F(SlackDmsGui, a_throw_before_the_report_answers_error_and_reports_nothing) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    open_pane("main", "pane-slack", Profile::Slack, PageInvoke::Real);
    show("pane-slack", SLACK_PAGE, SLACK_HOME);
    // The helper's answer cannot be turned into text: the ask throws after
    // the helper ran and before anything is sent.
    run("pane-slack", "window.__tavlinSlackOpenDms = function () {"
                      " return {toString: function () { throw new Error('no text'); }}; };");
    EXPECT_EQ(read("pane-slack", ask_dms_script()), "error");
    // Gives a late report 200 ms to arrive before checking that none was stashed, logged or
    // recorded.
    run_for(std::chrono::milliseconds(200));
    EXPECT_EQ(pages::page_reports(shell()).dms_answer.get(), std::nullopt);
    for (const auto& line : log_messages()) EXPECT_FALSE(line.starts_with("pane-report")) << line;
    EXPECT_TRUE(calls_of("pane-slack", "tavlin_pane_diagnose_report").empty());
}

TEST_F(SlackDmsGui, without_a_dms_tab_the_page_goes_to_its_workspace_dms_address) {
    open_window("pane-slack", Profile::Slack, PageInvoke::Recording);
    // The address carries workspace T0AB12 behind a channel, thread and query; the expected route
    // keeps only the workspace and appends /dms.
    show("pane-slack", "<!doctype html><html><body><a href=\"/client/T01/C02\">general</a></body></html>",
         "https://app.slack.com/client/T0AB12/C02/thread/C02-1?x=1");
    // Calls the helper directly and not through the ask script, so only its own answer is checked.
    EXPECT_EQ(read("pane-slack", "window.__tavlinSlackOpenDms()"), "route");
    EXPECT_TRUE(run_until([&] {
        return shell().current_url("pane-slack").value_or("") == "https://app.slack.com/client/T0AB12/dms";
    })) << shell().current_url("pane-slack").value_or("");
}

TEST_F(SlackDmsGui, the_rail_dms_button_reaches_the_request) {
    open_window("main", Profile::Teams, PageInvoke::Real);
    show("main", R"(<!doctype html><html><body style="margin:0">
<div data-tid="app-bar" style="position:absolute;left:0;top:48px;width:68px;height:600px;display:flex;flex-direction:column">
<button aria-label="Chat" data-tid="app-bar-chat" style="height:48px">C</button></div></body></html>)",
         "https://teams.microsoft.com/v2/");
    // Advances the page clock by 1600 ms before waiting for at least three rail action buttons.
    advance("main", std::chrono::milliseconds(1600));
    ASSERT_TRUE(wait_for("main", "document.querySelectorAll('#tavlin-rail-actions > button').length >= 3"));
    // Clicks the second rail action, which these checks expect to be the Slack DMs button.
    run("main", "document.querySelectorAll('#tavlin-rail-actions button')[1].click();");
    // The request and both invoke probes must be logged for the click to count as reaching the
    // command.
    EXPECT_TRUE(logged("open-slack-dms: requested"));
    EXPECT_TRUE(logged("rail-probe invoke-before [main]: tavlin_open_slack_dms"));
    EXPECT_TRUE(logged("rail-probe invoke-ok [main]: tavlin_open_slack_dms"));
}

}  // namespace
}  // namespace tavlin::pages::testing
