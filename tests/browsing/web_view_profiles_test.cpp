/*
 * Tests the profile helpers that set up webviews. join_scripts concatenates texts with no
 * separator. initialization_script joins, for each profile, the script texts from page_scripts in
 * a fixed order. web_view_spec bundles label, URL, user agent, that script and the file-drop mode.
 * log_bridge_registration logs each bridge under its profile's name.
 */
#include "browsing/web_view_profiles.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "page_scripts.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

TEST(WebViewProfilesTest, joins_scripts_in_order_with_nothing_between) {
    // The leading and trailing line feeds stay as they are; none are added or removed between
    // texts.
    constexpr std::array<std::string_view, 3> scripts = {"\na();\n", "\nb();\n", "\nc();\n"};
    EXPECT_EQ(join_scripts(scripts), "\na();\n\nb();\n\nc();\n");
    // No scripts join to an empty string.
    EXPECT_EQ(join_scripts({}), "");
}

// The one initialization script of each profile: the texts of the scripts
// of its set, in the order of the profile table, with nothing between them.
TEST(WebViewProfilesTest, each_profile_runs_the_scripts_of_its_set_in_order_and_muse_none) {
    // Builds the expected text by plain concatenation, so any separator that initialization_script
    // inserted would fail the comparisons.
    auto joined = [](std::initializer_list<std::string_view> texts) {
        std::string all;
        for (std::string_view text : texts) all += text;
        return all;
    };
    const std::string teams =
        joined({scripts::BridgeScript, scripts::BadgeScript, scripts::SearchScript, scripts::ThemeScript,
                scripts::MarkReadScript, scripts::PerfScript, scripts::RailScript, scripts::RailProbeScript,
                scripts::DropProbeScript, scripts::BannerSweepScript, scripts::TeamsDumpScript});
    EXPECT_EQ(initialization_script(Profile::Teams), teams);
    // Copilot runs exactly the teams scripts.
    EXPECT_EQ(initialization_script(Profile::Copilot), teams);
    EXPECT_EQ(initialization_script(Profile::Slack), joined({scripts::BridgeScript, scripts::SlackScript,
                                                             scripts::SlackChromeScript, scripts::DropProbeScript}));
    // The full slack profile lacks only the slack chrome script.
    EXPECT_EQ(initialization_script(Profile::SlackFull),
              joined({scripts::BridgeScript, scripts::SlackScript, scripts::DropProbeScript}));
    // Muse runs no initialization script at all.
    EXPECT_EQ(initialization_script(Profile::Muse), "");
    // The drop collector is evaluated before each delivery, never installed.
    for (Profile profile : {Profile::Teams, Profile::Copilot, Profile::Slack, Profile::SlackFull})
        EXPECT_EQ(initialization_script(profile).find(scripts::DropBridgeScript), std::string::npos);
}

TEST(WebViewProfilesTest, common_settings_carry_the_user_agent_and_shell_file_drops) {
    const auto spec = web_view_spec("pane-slack", "https://app.slack.com/client", Profile::Slack);
    EXPECT_EQ(spec.label, "pane-slack");
    EXPECT_EQ(spec.url, "https://app.slack.com/client");
    EXPECT_EQ(spec.user_agent,
              "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
              "Version/26.1 Safari/605.1.15");
    EXPECT_EQ(spec.init_script, initialization_script(Profile::Slack));
    // File drops are left to the shell.
    EXPECT_EQ(spec.file_drop, window_shell::FileDropHandling::Shell);
}

TEST(WebViewProfilesTest, bridge_registration_names_the_label_profile_and_transport) {
    testing::TemporaryDataDir dir;
    window_shell::FakeShell shell(testing::with_data_dir(dir));
    // Muse is logged under the name claude and SlackFull under slack-full, the same names the
    // view-switching logs show.
    log_bridge_registration(shell, "main", Profile::Teams);
    log_bridge_registration(shell, "pane-muse", Profile::Muse);
    log_bridge_registration(shell, "slack-popup-2", Profile::SlackFull);

    EXPECT_THAT(testing::diag_log_messages(dir.path()),
                ::testing::ElementsAre("bridge registered: main profile=teams ipc=userMessage",
                                       "bridge registered: pane-muse profile=claude ipc=userMessage",
                                       "bridge registered: slack-popup-2 profile=slack-full ipc=userMessage"));
}

}  // namespace
}  // namespace tavlin
