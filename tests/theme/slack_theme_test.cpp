#include "theme/slack_theme.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/js_string.hpp"
#include "theme/slack_sheet.hpp"
#include "theme_test_shell.hpp"

namespace tavlin::theme {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::string push_script(const std::string& css) {
    return "window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(" + js_string(css) + ")";
}

class SlackTheme : public ::testing::Test, protected testing::ThemeTestShell {
protected:
    void open_slack_pane() {
        build_window("main");
        add_slack_pane();
    }
    std::vector<std::string> pane_scripts() const { return shell.evaluated_scripts("pane-slack"); }
};

TEST_F(SlackTheme, before_any_report_the_teams_mode_decides) {
    register_theme("halloween");
    register_mode("dark");
    open_slack_pane();
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(), ElementsAre(push_script(slack_sheet("halloween", ColourMode::Dark))));
}

TEST_F(SlackTheme, before_any_report_other_mode_texts_are_light) {
    register_theme("halloween");
    register_mode("Dark");
    open_slack_pane();
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(), ElementsAre(push_script(slack_sheet("halloween", ColourMode::Light))));
}

TEST_F(SlackTheme, reported_darkness_beats_the_teams_mode) {
    register_theme("fsu");
    register_mode("dark");
    open_slack_pane();
    EXPECT_EQ(tavlin_get_slack_theme_css(shell, false), slack_sheet("fsu", ColourMode::Light));
    EXPECT_EQ(state().slack_dark.load(), false);
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(), ElementsAre(push_script(slack_sheet("fsu", ColourMode::Light))));

    EXPECT_EQ(tavlin_get_slack_theme_css(shell, true), slack_sheet("fsu", ColourMode::Dark));
    EXPECT_EQ(state().slack_dark.load(), true);
}

TEST_F(SlackTheme, command_answers_the_sheet_of_the_current_theme) {
    register_theme("darcula");
    EXPECT_EQ(tavlin_get_slack_theme_css(shell, true), slack_sheet("darcula", ColourMode::Dark));
    EXPECT_NE(tavlin_get_slack_theme_css(shell, true), "");
}

TEST_F(SlackTheme, default_theme_pushes_an_empty_sheet) {
    register_theme("default");
    open_slack_pane();
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(),
                ElementsAre("window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(\"\")"));
    EXPECT_EQ(tavlin_get_slack_theme_css(shell, true), "");
}

TEST_F(SlackTheme, missing_theme_state_counts_as_default) {
    open_slack_pane();
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(), ElementsAre(push_script("")));
}

TEST_F(SlackTheme, nothing_happens_without_the_pane) {
    register_theme("halloween");
    build_window("main");
    apply_slack_theme(shell);
    EXPECT_EQ(shell.webview("pane-slack"), nullptr);
    EXPECT_THAT(shell.evaluated_scripts("main"), IsEmpty());
}

TEST_F(SlackTheme, failed_evaluation_is_dropped) {
    register_theme("halloween");
    open_slack_pane();
    shell.inject_failure("evaluate_script", "pane-slack");
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(), IsEmpty());
}

}  // namespace
}  // namespace tavlin::theme
