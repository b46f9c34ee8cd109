// The theme engine's page commands, called the way pages call them: through
// the permission table of the application record and the command table.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fake_webview_window.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"
#include "manifest/services.hpp"
#include "shell/command_dispatcher.hpp"
#include "theme/slack_sheet.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_payload.hpp"
#include "theme/theme_selection.hpp"
#include "theme/theme_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::theme {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using window_shell::CommandArguments;
using window_shell::FakeShell;

class ThemeCommands : public ::testing::Test {
protected:
    // The shell is built with application admission, so page_call passes through the permission
    // table just as a page's call would. The state names halloween, a main view is opened at the
    // Teams URL, and "pane-slack" is added as its child at the Slack client URL.
    ThemeCommands() : shell(tavlin::testing::with_application_admission()) {
        auto state = std::make_shared<ThemeState>();
        state->name = "halloween";
        shell.states().register_state(state);

        tavlin::testing::open_webview_window(shell, "main", std::string(services::TEAMS_URL));
        window_shell::WebViewSpec pane;
        pane.label = "pane-slack";
        pane.url = std::string(services::SLACK_CLIENT_URL);
        EXPECT_TRUE(shell.add_child_webview("main", std::move(pane), {72, 0}, {600, 800}).ok());
    }

    FakeShell shell;
};

TEST_F(ThemeCommands, get_theme_css_answers_the_payload_of_the_current_theme) {
    // Called from "main" with an empty object. The answer is the payload string wrapped as a JSON
    // value.
    const auto answer = shell.page_call("main", "tavlin_get_theme_css", CommandArguments{json::object()});
    ASSERT_TRUE(answer.resolved) << answer.error;
    EXPECT_EQ(answer.value, json(theme_css_json("halloween")));
    // current_payload records the theme id and the payload's byte count. 17351 is the size every
    // holiday payload has in the payload test.
    EXPECT_EQ(theme_runtime(shell).current_payload.get(),
              "halloween (17351B)");
}

TEST_F(ThemeCommands, theme_applied_takes_a_64_bit_integer) {
    // A plain integer is accepted. The command answers null, and page_ack records the number
    // followed by "B".
    const auto answer = shell.page_call("main", "tavlin_theme_applied", CommandArguments{json{{"cssBytes", 16560}}});
    ASSERT_TRUE(answer.resolved) << answer.error;
    EXPECT_TRUE(answer.value.is_null());
    EXPECT_EQ(theme_runtime(shell).page_ack.get(), "16560B");

    // Each of these is refused: a missing member, a string, a fraction, null, 2^64−1 (beyond the
    // signed 64-bit range), and a misspelt key. Every error names cssBytes.
    const CommandArguments faulty[] = {json::object(), json{{"cssBytes", "12"}}, json{{"cssBytes", 1.5}},
                                       json{{"cssBytes", nullptr}}, json{{"cssBytes", 18446744073709551615ull}},
                                       json{{"css_bytes", 12}}};
    for (const CommandArguments& arguments : faulty) {
        const auto refused = shell.page_call("main", "tavlin_theme_applied", arguments);
        EXPECT_FALSE(refused.resolved);
        EXPECT_THAT(refused.error, HasSubstr("cssBytes"));
    }
    // Refused calls leave the earlier acknowledgement in place.
    EXPECT_EQ(theme_runtime(shell).page_ack.get(), "16560B");
}

TEST_F(ThemeCommands, get_slack_theme_css_answers_the_sheet_for_the_reported_darkness) {
    const auto answer =
        shell.page_call("pane-slack", "tavlin_get_slack_theme_css", CommandArguments{json{{"dark", true}}});
    ASSERT_TRUE(answer.resolved) << answer.error;
    EXPECT_EQ(answer.value, json(slack_sheet("halloween", ColourMode::Dark)));
    EXPECT_EQ(theme_runtime(shell).slack_dark.load(), true);

    // dark must be a JSON boolean: a missing member, the number 0 and the string "false" are all
    // refused.
    for (const CommandArguments& arguments : {CommandArguments{json::object()}, CommandArguments{json{{"dark", 0}}},
                                              CommandArguments{json{{"dark", "false"}}}}) {
        const auto refused = shell.page_call("pane-slack", "tavlin_get_slack_theme_css", arguments);
        EXPECT_FALSE(refused.resolved);
        EXPECT_THAT(refused.error, HasSubstr("dark"));
    }
    // Refusals do not touch the stored darkness.
    EXPECT_EQ(theme_runtime(shell).slack_dark.load(), true);
}

}  // namespace
}  // namespace tavlin::theme
