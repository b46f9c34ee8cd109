/*
 * Tests apply_chrome on the fake shell: each case registers theme and mode states, builds windows,
 * then checks each built window's title-bar colour and appearance and the one summary line. The
 * line reads theme/mode, the painted colour in lower-case hex, then a bracket per built window
 * giving bg (title-bar colour) and th (appearance) as ok or ERR. It goes both to
 * state().chrome_paint and, prefixed with "chrome paint: ", to the last log line.
 */
#include "theme/chrome.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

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
        // The last log line is checked too, so a paint that updates only the stash fails.
        EXPECT_EQ(state().chrome_paint.get(), text);
        ASSERT_FALSE(log().empty());
        EXPECT_EQ(log().back(), "chrome paint: " + text);
    }
    void expect_window(const std::string& label, Colour colour, Appearance appearance) {
        const auto* window = shell.window(label);
        ASSERT_NE(window, nullptr) << label;
        // Optional needs the value set, so a window that was never painted fails as well as a
        // wrong colour.
        EXPECT_THAT(window->title_bar_colour, Optional(colour)) << label;
        EXPECT_THAT(window->appearance, Optional(appearance)) << label;
    }
};

// One window's paint: its title-bar colour and its appearance.
struct WindowPaint {
    const char* label;
    Colour colour;
    Appearance appearance;
};

// The states a case registers (none: not registered at all), the windows it
// builds, what each window is painted and the paint line.
struct PaintCase {
    const char* name;
    std::optional<std::string> theme;
    std::optional<std::string> mode;
    std::vector<std::string> windows;
    // Empty means only the paint line is checked, as in the fsu case.
    std::vector<WindowPaint> painted;
    std::string paint;
};

// Lets gtest print the case name instead of a byte dump when a case fails.
void PrintTo(const PaintCase& c, std::ostream* out) { *out << c.name; }

class ApplyChromePaint : public ApplyChrome, public ::testing::WithParamInterface<PaintCase> {};

TEST_P(ApplyChromePaint, paints_the_windows_and_logs_the_paint) {
    const PaintCase& c = GetParam();
    // An absent optional leaves that state unregistered, which must still paint default light.
    if (c.theme) register_theme(*c.theme);
    if (c.mode) register_mode(*c.mode);
    for (const std::string& label : c.windows) build_window(label);
    apply_chrome(shell);
    for (const WindowPaint& window : c.painted) expect_window(window.label, window.colour, window.appearance);
    expect_paint(c.paint);
}

const Colour WHITE{255, 255, 255};
const Colour NEAR_BLACK{31, 31, 31};
// The tokyo palette's brand colour #165E83; on it the window takes the Dark appearance even in
// light mode.
const Colour TOKYO_BLUE{22, 94, 131};

INSTANTIATE_TEST_SUITE_P(
    Cases, ApplyChromePaint,
    ::testing::Values(
        PaintCase{"default_light_paints_both_windows_white", "default", std::nullopt, {"main", "copilot"},
                  {{"main", WHITE, Appearance::Light}, {"copilot", WHITE, Appearance::Light}},
                  "default/light #ffffff [main bg:ok th:ok] [copilot bg:ok th:ok]"},
        PaintCase{"default_dark_paints_near_black_with_the_dark_appearance", "default", "dark", {"main"},
                  {{"main", NEAR_BLACK, Appearance::Dark}},
                  "default/dark #1f1f1f [main bg:ok th:ok]"},
        PaintCase{"tokyo_light_takes_the_dark_appearance", "tokyo", "light", {"main", "copilot"},
                  {{"main", TOKYO_BLUE, Appearance::Dark}, {"copilot", TOKYO_BLUE, Appearance::Dark}},
                  "tokyo/light #165e83 [main bg:ok th:ok] [copilot bg:ok th:ok]"},
        PaintCase{"only_the_exact_mode_dark_is_dark", "fsu", "Dark", {"main"}, {},
                  "fsu/light #782f40 [main bg:ok th:ok]"},
        PaintCase{"missing_states_paint_the_default_light_colours", std::nullopt, std::nullopt, {"main"},
                  {{"main", WHITE, Appearance::Light}},
                  "default/light #ffffff [main bg:ok th:ok]"},
        PaintCase{"ids_outside_the_catalogue_paint_like_default", "team-nowhere", "dark", {"main"},
                  {{"main", NEAR_BLACK, Appearance::Dark}},
                  "team-nowhere/dark #1f1f1f [main bg:ok th:ok]"}),
    [](const ::testing::TestParamInfo<PaintCase>& info) { return std::string(info.param.name); });

// With no windows built the line has only theme, mode and colour; once main exists it gains one
// bracket, and copilot is still never created.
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
    // Failures are injected per call name and window label, so each window gets one ERR on a
    // different field.
    shell.inject_failure("set_title_bar_colour", "copilot");
    shell.inject_failure("set_appearance", "main");
    apply_chrome(shell);
    // darcula paints #2B2B2B with the Dark appearance under the light mode.
    expect_paint("darcula/light #2b2b2b [main bg:ok th:ERR] [copilot bg:ERR th:ok]");
    // The calls that did not fail still painted.
    EXPECT_THAT(shell.window("main")->title_bar_colour, Optional(Colour{43, 43, 43}));
    EXPECT_THAT(shell.window("copilot")->appearance, Optional(Appearance::Dark));
}

}  // namespace
}  // namespace tavlin::theme
