/*
 * Tests the path that pushes a CSS sheet into the Slack pane. apply_slack_theme evaluates, in
 * "pane-slack", a guarded call to window.__tavlinApplySlackTheme with the quoted sheet. Until a
 * Slack page reports its darkness through tavlin_get_slack_theme_css, the choice of dark or light
 * sheet follows the registered Teams mode text. After a report, the reported value is used
 * instead. The fixture builds the main window and the pane through ThemeTestShell, then reads back
 * every script the pane was given.
 */
#include "theme/slack_theme.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "common/js_string.hpp"
#include "theme/slack_sheet.hpp"
#include "theme_test_shell.hpp"

namespace tavlin::theme {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds the exact text the pane is expected to evaluate. The "&&" guard makes the call a no-op on
// a page that has not defined the function. Passing the sheet through js_string keeps the expected
// text identical to what is sent.
std::string push_script(const std::string& css) {
    return "window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(" + js_string(css) + ")";
}

class SlackTheme : public ::testing::Test, protected testing::ThemeTestShell {
protected:
    // The main window is built before the pane is added, because the pane is a child view of
    // "main".
    void open_slack_pane() {
        build_window("main");
        add_slack_pane();
    }
    // Returns all scripts evaluated in the pane, in order. Tests compare the whole list, so an
    // extra or repeated push makes them fail.
    std::vector<std::string> pane_scripts() const { return shell.evaluated_scripts("pane-slack"); }
};

// What the Slack pane is pushed when no Slack page has reported its
// darkness: the states a case registers (none: not registered at all), the
// sheet pushed (none: the empty sheet) and, where a case pins it, what the
// command answers a dark Slack page.
struct PushCase {
    // Also serves as the gtest parameter name (see the generator lambda at the end of the suite),
    // so each case needs a unique identifier-safe name.
    const char* name;
    std::optional<std::string> theme;
    std::optional<std::string> mode;
    // The theme id and mode handed to slack_sheet to build the expected push.
    std::optional<std::pair<const char*, ColourMode>> sheet;
    std::optional<std::string> answered_when_dark;
};

// Prints only the case name, so a failing case is reported by name rather than as raw struct
// bytes.
void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }

class SlackThemePush : public SlackTheme, public ::testing::WithParamInterface<PushCase> {};

TEST_P(SlackThemePush, pushes_the_sheet_of_the_theme_and_mode) {
    const PushCase& c = GetParam();
    if (c.theme) register_theme(*c.theme);
    if (c.mode) register_mode(*c.mode);
    open_slack_pane();
    apply_slack_theme(shell);
    // For the empty-sheet cases, the expected call is written out literally with an empty JS
    // string rather than built from a sheet.
    const std::string pushed = c.sheet ? push_script(slack_sheet(c.sheet->first, c.sheet->second))
                                       : "window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(\"\")";
    EXPECT_THAT(pane_scripts(), ElementsAre(pushed));
    // Only the default case pins this: a dark Slack page is answered with the empty sheet.
    if (c.answered_when_dark) {
        EXPECT_EQ(tavlin_get_slack_theme_css(shell, true), *c.answered_when_dark);
    }
}

// The first two cases differ only in the case of the mode text. "dark" selects the dark sheet,
// while "Dark" falls back to light, so the match is exact. The last case registers no theme state
// at all and still pushes the empty sheet.
INSTANTIATE_TEST_SUITE_P(
    Cases, SlackThemePush,
    ::testing::Values(
        PushCase{"before_any_report_the_teams_mode_decides", "halloween", "dark",
                 std::pair{"halloween", ColourMode::Dark}, std::nullopt},
        PushCase{"before_any_report_other_mode_texts_are_light", "halloween", "Dark",
                 std::pair{"halloween", ColourMode::Light}, std::nullopt},
        PushCase{"default_theme_pushes_an_empty_sheet", "default", std::nullopt, std::nullopt, ""},
        PushCase{"missing_theme_state_counts_as_default", std::nullopt, std::nullopt, std::nullopt,
                 std::nullopt}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// With no report yet, a call reporting light answers the light fsu sheet and stores slack_dark
// false, even though the Teams mode is dark. apply then pushes that light sheet. A later report of
// dark flips the stored flag and the answer.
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

// No mode is registered here, so the sheet depends only on the reported darkness. The inequality
// check keeps the equality from passing as two empty strings.
TEST_F(SlackTheme, command_answers_the_sheet_of_the_current_theme) {
    register_theme("darcula");
    EXPECT_EQ(tavlin_get_slack_theme_css(shell, true), slack_sheet("darcula", ColourMode::Dark));
    EXPECT_NE(tavlin_get_slack_theme_css(shell, true), "");
}

// Without a Slack pane, apply evaluates nothing anywhere: the main view gets no script either.
TEST_F(SlackTheme, nothing_happens_without_the_pane) {
    register_theme("halloween");
    build_window("main");
    apply_slack_theme(shell);
    EXPECT_EQ(shell.webview("pane-slack"), nullptr);
    EXPECT_THAT(shell.evaluated_scripts("main"), IsEmpty());
}

// A failing evaluation in the pane leaves its script list empty, and apply_slack_theme returns
// normally.
TEST_F(SlackTheme, failed_evaluation_is_dropped) {
    register_theme("halloween");
    open_slack_pane();
    shell.inject_failure("evaluate_script", "pane-slack");
    apply_slack_theme(shell);
    EXPECT_THAT(pane_scripts(), IsEmpty());
}

}  // namespace
}  // namespace tavlin::theme
