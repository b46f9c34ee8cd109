/*
 * Tests set_theme and how the pick is kept. A pick stores the id in ThemeState and writes it bare
 * to THEME_FILE in the data directory. It also pushes the Teams payload into "main", paints each
 * window's title bar, and pushes the matching sheet into the Slack pane. The pick and paint
 * summaries are recorded in the runtime strings and the log. ThemeState is read from the file only
 * when first asked for. Before the menu exists, a pick still holds in memory even when the file
 * cannot be written. The last two tests call the page commands directly with plain values.
 */
#include "theme/theme_selection.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "common/js_string.hpp"
#include "theme/catalogue.hpp"
#include "theme/chrome.hpp"
#include "theme/persistence.hpp"
#include "theme/slack_sheet.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_payload.hpp"
#include "theme/theme_state_access.hpp"
#include "theme_test_shell.hpp"

namespace tavlin::theme {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Optional;

// The script expected in "main", using the same guard pattern as the Slack push.
std::string apply_theme_script(std::string_view id) {
    return "window.__tavlinApplyTheme && window.__tavlinApplyTheme(" + js_string(theme_css_json(id)) + ")";
}

class SetTheme : public ::testing::Test, protected testing::ThemeTestShell {
protected:
    // Starting every test from the default theme in light mode is why each paint summary reads
    // "/light".
    SetTheme() {
        register_theme("default");
        register_mode("light");
    }

    std::string stored_theme() const {
        // The name is read under the state's own mutex.
        std::lock_guard lock(shell.states().find<ThemeState>()->mutex);
        return shell.states().find<ThemeState>()->name;
    }
    std::string theme_file_bytes() const {
        // The whole file is read in binary, so a trailing newline or space would show. A pick is
        // expected to write the id alone.
        std::ifstream in(data_dir.path() / THEME_FILE, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Whether the Theme menu's mark was moved at all: the menu belongs to
    // the shell, which ticks the item after the pick.
    bool menu_mark_moved() const { return shell.menu_choice("theme").has_value(); }
};

TEST_F(SetTheme, applies_a_pick_everywhere) {
    build_window("main");
    build_window("copilot");
    add_slack_pane();
    set_theme(shell, "tokyo");

    EXPECT_EQ(stored_theme(), "tokyo");
    EXPECT_EQ(theme_file_bytes(), "tokyo");
    EXPECT_FALSE(menu_mark_moved());
    EXPECT_THAT(shell.evaluated_scripts("main"), ElementsAre(apply_theme_script("tokyo")));
    EXPECT_EQ(state().pick.get(), "tokyo (17566B payload)");
    // {22, 94, 131} is #165E83, tokyo's brand colour, which the paint summary writes in lower
    // case.
    EXPECT_THAT(shell.window("main")->title_bar_colour, Optional(window_shell::Colour{22, 94, 131}));
    EXPECT_THAT(shell.window("copilot")->title_bar_colour, Optional(window_shell::Colour{22, 94, 131}));
    // The summary is id/mode and the colour, then one bracket per window in build order giving the
    // result of each step.
    EXPECT_EQ(state().chrome_paint.get(), "tokyo/light #165e83 [main bg:ok th:ok] [copilot bg:ok th:ok]");
    ASSERT_FALSE(shell.evaluated_scripts("pane-slack").empty());
    // The pane gets the light sheet because no darkness was reported and the Teams mode is light.
    EXPECT_EQ(shell.evaluated_scripts("pane-slack").back(),
              "window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(" +
                  js_string(slack_sheet("tokyo", ColourMode::Light)) + ")");

    const auto log_lines = log();
    // The paint line must come directly after the pick line in the log.
    const auto picked = std::find(log_lines.begin(), log_lines.end(), "set_theme: tokyo");
    ASSERT_NE(picked, log_lines.end());
    ASSERT_NE(picked + 1, log_lines.end());
    EXPECT_EQ(*(picked + 1), "chrome paint: tokyo/light #165e83 [main bg:ok th:ok] [copilot bg:ok th:ok]");
}

TEST_F(SetTheme, default_pick_sends_the_empty_payload) {
    build_window("main");
    set_theme(shell, "default");
    // The default pick sends the 22-byte empty payload.
    EXPECT_EQ(state().pick.get(), "default (22B payload)");
    EXPECT_THAT(shell.evaluated_scripts("main"),
                ElementsAre(R"(window.__tavlinApplyTheme && window.__tavlinApplyTheme("{\"light\":\"\",\"dark\":\"\"}"))"));
}

TEST_F(SetTheme, pick_without_the_main_view_still_persists_and_paints) {
    build_window("copilot");
    // With no main view, no payload script can run, yet the state, the file and the copilot title
    // bar are all updated. #a60c31 is alabama's brand colour.
    set_theme(shell, "team-alabama");
    EXPECT_EQ(stored_theme(), "team-alabama");
    EXPECT_EQ(theme_file_bytes(), "team-alabama");
    EXPECT_EQ(state().pick.get(),
              "team-alabama (16560B payload)");
    EXPECT_EQ(state().chrome_paint.get(), "team-alabama/light #a60c31 [copilot bg:ok th:ok]");
    EXPECT_EQ(shell.webview("main"), nullptr);
}

TEST_F(SetTheme, next_start_restores_the_pick) {
    set_theme(shell, "fourth-of-july");
    // Each later pick overwrites the file, so the last pick is what the next start reads.
    EXPECT_EQ(load_theme_name(shell), "fourth-of-july");
    set_theme(shell, "fsu");
    EXPECT_EQ(load_theme_name(shell), "fsu");
}

TEST_F(SetTheme, slack_pane_follows_the_darkness_slack_reported) {
    build_window("main");
    add_slack_pane();
    (void)tavlin_get_slack_theme_css(shell, true);
    set_theme(shell, "christmas");
    EXPECT_THAT(shell.evaluated_scripts("pane-slack"),
                ElementsAre("window.__tavlinApplySlackTheme && window.__tavlinApplySlackTheme(" +
                            js_string(slack_sheet("christmas", ColourMode::Dark)) + ")"));
    // The title bars keep following the Teams page's mode.
    EXPECT_EQ(state().chrome_paint.get(), "christmas/light #14532d [main bg:ok th:ok]");
}

TEST_F(SetTheme, repeated_pick_runs_again) {
    build_window("main");
    set_theme(shell, "halvik");
    // Picking the same theme again is not skipped: the payload is evaluated twice.
    set_theme(shell, "halvik");
    EXPECT_THAT(shell.evaluated_scripts("main"),
                ElementsAre(apply_theme_script("halvik"), apply_theme_script("halvik")));
}

TEST_F(SetTheme, failed_evaluation_does_not_stop_the_pick) {
    build_window("main");
    // With evaluation failing, the state, the file and the paint all still complete.
    shell.inject_failure("evaluate_script");
    set_theme(shell, "darcula");
    EXPECT_EQ(stored_theme(), "darcula");
    EXPECT_EQ(theme_file_bytes(), "darcula");
    EXPECT_THAT(state().chrome_paint.get(), Optional(std::string("darcula/light #2b2b2b [main bg:ok th:ok]")));
}

// Before the menu exists nothing has asked for the theme yet: the pick
// is kept in memory as well as in theme.txt, and the title bar follows it.
TEST(SetThemeBeforeTheMenu, keeps_the_pick_in_memory_and_in_the_file) {
    // A bare shell with no windows and no registered state. The file starts as "darcula" and is
    // overwritten. The paint summary lists no windows, and #7c6bb3 is colour 2 of the easter
    // record.
    testing::ThemeTestShell app;
    std::ofstream(app.data_dir.path() / THEME_FILE) << "darcula";
    set_theme(app.shell, "easter");
    EXPECT_EQ(current_theme_id(app.shell), "easter");
    std::ifstream in(app.data_dir.path() / THEME_FILE, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "easter");
    EXPECT_EQ(theme_runtime(app.shell).pick.get(), "easter (17351B payload)");
    // Easter's light header colour.
    EXPECT_EQ(theme_runtime(app.shell).chrome_paint.get(), "easter/light #7c6bb3");
}

// The file cannot take it, yet the pick holds for this run.
TEST(SetThemeBeforeTheMenu, keeps_the_pick_in_memory_when_theme_txt_cannot_be_written) {
    testing::ThemeTestShell app;
    // A directory at the file's path makes the write fail. The pick still holds, and the directory
    // is left as it was.
    std::filesystem::create_directory(app.data_dir.path() / THEME_FILE);
    set_theme(app.shell, "darcula");
    EXPECT_EQ(current_theme_id(app.shell), "darcula");
    EXPECT_EQ(theme_runtime(app.shell).chrome_paint.get(), "darcula/light #2b2b2b");
    EXPECT_TRUE(std::filesystem::is_directory(app.data_dir.path() / THEME_FILE));
}

TEST(ThemeState, is_read_from_theme_txt_once_when_first_asked_for) {
    testing::ThemeTestShell app;
    // The stored text has leading spaces and a line feed, yet it reads back as "fsu". Once read,
    // later changes to the file are ignored for the rest of the run.
    std::ofstream(app.data_dir.path() / THEME_FILE) << "  fsu\n";
    // Painting alone does not read it.
    EXPECT_EQ(current_theme_id(app.shell), "default");
    EXPECT_EQ(theme_state(app.shell).name, "fsu");
    EXPECT_EQ(current_theme_id(app.shell), "fsu");
    std::ofstream(app.data_dir.path() / THEME_FILE) << "tokyo";
    EXPECT_EQ(theme_state(app.shell).name, "fsu");
}

TEST(ThemeSelectionCommands, get_theme_css_answers_the_current_payload) {
    window_shell::FakeShell shell;
    // A ThemeState passed directly, not registered in the shell. current_payload records the name
    // as given, even an unknown "Tokyo", along with the 22-byte size.
    ThemeState state;
    state.name = "fsu";
    EXPECT_EQ(tavlin_get_theme_css(shell, state), theme_css_json("fsu"));
    EXPECT_EQ(theme_runtime(shell).current_payload.get(), "fsu (16564B)");
    state.name = "Tokyo";
    EXPECT_EQ(tavlin_get_theme_css(shell, state), R"({"light":"","dark":""})");
    EXPECT_EQ(theme_runtime(shell).current_payload.get(), "Tokyo (22B)");
    state.name = "default";
    EXPECT_EQ(tavlin_get_theme_css(shell, state), R"({"light":"","dark":""})");
    EXPECT_EQ(theme_runtime(shell).current_payload.get(), "default (22B)");
}

TEST(ThemeSelectionCommands, theme_applied_records_the_acknowledged_size) {
    window_shell::FakeShell shell;
    // Called directly, the command records any 64-bit value verbatim with "B", including negatives
    // and the minimum. Only the page command path refuses non-integers.
    tavlin_theme_applied(shell, -5);
    EXPECT_EQ(theme_runtime(shell).page_ack.get(), "-5B");
    tavlin_theme_applied(shell, 16560);
    EXPECT_EQ(theme_runtime(shell).page_ack.get(), "16560B");
    tavlin_theme_applied(shell, std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(theme_runtime(shell).page_ack.get(), "-9223372036854775808B");
}

}  // namespace
}  // namespace tavlin::theme
