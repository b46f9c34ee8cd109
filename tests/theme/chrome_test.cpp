#include "theme/chrome.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "theme_test_shell.hpp"

namespace tavlin::theme {
namespace {

using ::testing::Optional;
using window_shell::Appearance;
using window_shell::Colour;

class ApplyChrome : public ::testing::Test, protected testing::ThemeTestShell {
protected:
    // The stash and the log line carry the same text.
    void expect_paint(const std::string& text) {
        EXPECT_EQ(state().chrome_paint.get(), text);
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back(), "chrome paint: " + text);
    }
    void expect_window(const std::string& label, Colour colour, Appearance appearance) {
        const auto* window = shell.window(label);
        ASSERT_NE(window, nullptr) << label;
        EXPECT_THAT(window->title_bar_colour, Optional(colour)) << label;
        EXPECT_THAT(window->appearance, Optional(appearance)) << label;
    }
};

TEST_F(ApplyChrome, default_light_paints_both_windows_white) {
    register_theme("default");
    build_window("main");
    build_window("copilot");
    apply_chrome(shell);
    expect_window("main", {255, 255, 255}, Appearance::Light);
    expect_window("copilot", {255, 255, 255}, Appearance::Light);
    expect_paint("default/light #ffffff [main bg:ok th:ok] [copilot bg:ok th:ok]");
}

TEST_F(ApplyChrome, default_dark_paints_near_black_with_the_dark_appearance) {
    register_theme("default");
    register_mode("dark");
    build_window("main");
    apply_chrome(shell);
    expect_window("main", {31, 31, 31}, Appearance::Dark);
    expect_paint("default/dark #1f1f1f [main bg:ok th:ok]");
}

TEST_F(ApplyChrome, tokyo_light_takes_the_dark_appearance) {
    register_theme("tokyo");
    register_mode("light");
    build_window("main");
    build_window("copilot");
    apply_chrome(shell);
    expect_window("main", {22, 94, 131}, Appearance::Dark);
    expect_window("copilot", {22, 94, 131}, Appearance::Dark);
    expect_paint("tokyo/light #165e83 [main bg:ok th:ok] [copilot bg:ok th:ok]");
}

TEST_F(ApplyChrome, missing_windows_leave_no_entry) {
    register_theme("team-alabama");
    register_mode("dark");
    apply_chrome(shell);
    expect_paint("team-alabama/dark #390411");
    build_window("main");
    apply_chrome(shell);
    expect_paint("team-alabama/dark #390411 [main bg:ok th:ok]");
    EXPECT_EQ(shell.window("copilot"), nullptr);
}

TEST_F(ApplyChrome, failed_calls_are_reported_as_err) {
    register_theme("darcula");
    build_window("main");
    build_window("copilot");
    shell.inject_failure("set_title_bar_colour", "copilot");
    shell.inject_failure("set_appearance", "main");
    apply_chrome(shell);
    expect_paint("darcula/light #2b2b2b [main bg:ok th:ERR] [copilot bg:ERR th:ok]");
    // The calls that did not fail still painted.
    EXPECT_THAT(shell.window("main")->title_bar_colour, Optional(Colour{43, 43, 43}));
    EXPECT_THAT(shell.window("copilot")->appearance, Optional(Appearance::Dark));
}

TEST_F(ApplyChrome, only_the_exact_mode_dark_is_dark) {
    register_theme("fsu");
    register_mode("Dark");
    build_window("main");
    apply_chrome(shell);
    expect_paint("fsu/light #782f40 [main bg:ok th:ok]");
}

TEST_F(ApplyChrome, missing_states_paint_the_default_light_colours) {
    build_window("main");
    apply_chrome(shell);
    expect_window("main", {255, 255, 255}, Appearance::Light);
    expect_paint("default/light #ffffff [main bg:ok th:ok]");
}

TEST_F(ApplyChrome, ids_outside_the_catalogue_paint_like_default) {
    register_theme("team-nowhere");
    register_mode("dark");
    build_window("main");
    apply_chrome(shell);
    expect_window("main", {31, 31, 31}, Appearance::Dark);
    expect_paint("team-nowhere/dark #1f1f1f [main bg:ok th:ok]");
}

}  // namespace
}  // namespace tavlin::theme
