/*
 * Checks the three CSS blocks that follow the token block: purple_palette_css, structural_rules
 * and purple_hunt. Palette and structural outputs are compared whole. The hunt is compared whole
 * in light, and line by line between variants through lines_of, which also checks that the text
 * ends with a line feed. The distinct colours #112233, #445566, #778899 and #AABBCC let each
 * expected line show which argument fills it.
 */
#include "theme/rule_blocks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlin::theme {
namespace {

// Splits at each line feed and drops the feed; empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos;
         end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Anything after the last line feed is dropped from the result and reported as a failure.
    EXPECT_EQ(start, text.size()) << "text does not end with a line feed";
    return lines;
}

TEST(PurplePaletteCss, one_line_of_nine_variables) {
    // For #782F40, Background1 is 85 % white and 15 % the colour: red is 0.85·255 + 0.15·120 =
    // 234.75, so EB. Background2, Foreground1 and Border1 are 55 % white, giving 194.25, so C2.
    // The other five keep the colour as given.
    EXPECT_EQ(purple_palette_css(rgb("#782F40")),
              ":root,*{"
              "--colorPalettePurpleBackground1:#EBE0E2!important;"
              "--colorPalettePurpleBackground2:#C2A1A9!important;"
              "--colorPalettePurpleBackground3:#782F40!important;"
              "--colorPalettePurpleForeground1:#C2A1A9!important;"
              "--colorPalettePurpleForeground2:#782F40!important;"
              "--colorPalettePurpleForeground3:#782F40!important;"
              "--colorPalettePurpleBorder1:#C2A1A9!important;"
              "--colorPalettePurpleBorder2:#782F40!important;"
              "--colorPalettePurpleBorderActive:#782F40!important;"
              "}\n");
}

TEST(PurplePaletteCss, white_stays_white_and_black_tints_to_grey) {
    const std::string white = purple_palette_css(WHITE);
    std::size_t count = 0;
    for (auto at = white.find("#FFFFFF"); at != std::string::npos; at = white.find("#FFFFFF", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 9u);

    const std::string black = purple_palette_css(BLACK);
    std::vector<std::string> values;
    // Starting at 8 skips the colon of ':root,*{', whose eight characters precede the first
    // variable. Each value is the seven characters after a colon.
    for (auto at = black.find(':', 8); at != std::string::npos; at = black.find(':', at + 1)) {
        values.push_back(black.substr(at + 1, 7));
    }
    // Black tints to 0.85·255 = 216.75, so D9, and to 0.55·255 = 140.25, so 8C.
    EXPECT_EQ(values, (std::vector<std::string>{"#D9D9D9", "#8C8C8C", "#000000", "#8C8C8C",
                                                "#000000", "#000000", "#8C8C8C", "#000000",
                                                "#000000"}));
}

TEST(StructuralRules, header_and_app_bar_colours) {
    // The argument order is header background, header text, header border and app bar background.
    EXPECT_EQ(structural_rules(rgb("#112233"), rgb("#445566"), rgb("#778899"), rgb("#AABBCC")),
              "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"]{\n"
              "background-color:#112233!important;color:#445566!important;\n"
              "border-bottom:3px solid #778899!important;}\n"
              "[data-tid=\"app-bar\"],[data-tid=\"app-layout-area--app-bar\"]{\n"
              "background-color:#AABBCC!important;}\n");
}

// base #112233, accent #445566, selected #778899, own bubble #AABBCC: every
// role shows as its own colour.
const char* const DISTINCT_HUNT_LIGHT = R"css([data-tid="app-bar"] [aria-selected="true"],
[data-tid="app-layout-area--app-bar"] [aria-selected="true"]{
color:#778899!important;background-color:#00000014!important;}
[data-tid="app-bar"] [aria-selected="true"] svg,
[data-tid="app-layout-area--app-bar"] [aria-selected="true"] svg{
color:#778899!important;fill:#778899!important;}
[data-tid="app-bar"] [aria-selected="true"]::before,
[data-tid="app-bar"] [aria-selected="true"]::after,
[data-tid="app-layout-area--app-bar"] [aria-selected="true"]::before,
[data-tid="app-layout-area--app-bar"] [aria-selected="true"]::after{
background-color:#445566!important;border-color:#445566!important;}
[data-tid*="message"][data-is-mine="true"],
[data-tid*="chat"][data-is-mine="true"]{
background-color:#AABBCC!important;}
[data-tid*="typing"],[data-testid*="typing"],[class*="typingIndicator"],
[class*="typing-indicator"]{
color:#445566!important;background-color:transparent!important;}
[data-tid*="typing"] *,[data-testid*="typing"] *,
[class*="typingIndicator"] *,[class*="typing-indicator"] *{
background-color:transparent!important;}
[data-tid*="typing"] [class*="dot" i],[data-testid*="typing"] [class*="dot" i],
[class*="typingIndicator"] [class*="dot" i],[class*="typing-indicator"] [class*="dot" i]{
background-color:#445566!important;}
[style*="6264a7" i],[style*="5b5fc7" i],[style*="464eb8" i],
[style*="rgb(98, 100, 167)"],[style*="rgb(91, 95, 199)"],[style*="rgb(70, 78, 184)"]{
background-color:#112233!important;border-color:#445566!important;color:#FFFFFF!important;}
:root,*{
--colorBrandTeams:#112233!important;--colorTeamsBrand:#112233!important;
--colorBrandPrimary:#112233!important;--teamsBrandColor:#112233!important;
--colorPaletteCommunicationBackground:#112233!important;
--colorPaletteCommunicationForeground:#112233!important;
--colorPaletteCommunicationBorder:#445566!important;}
)css";

// In the expected text, base fills the brand variables and replaces inline purple styles. Accent
// fills the indicator bars, typing dots and communication border. Selected colours the selected
// item's text and icon, and own bubble colours messages marked as mine.
TEST(PurpleHunt, light_text_with_distinct_roles) {
    EXPECT_EQ(purple_hunt(rgb("#112233"), rgb("#445566"), rgb("#778899"), rgb("#AABBCC"),
                          SheetVariant::Light),
              DISTINCT_HUNT_LIGHT);
}

TEST(PurpleHunt, dark_differs_only_in_the_wash_and_the_communication_colour) {
    const auto light = lines_of(purple_hunt(rgb("#112233"), rgb("#445566"), rgb("#778899"),
                                            rgb("#AABBCC"), SheetVariant::Light));
    const auto dark = lines_of(purple_hunt(rgb("#112233"), rgb("#445566"), rgb("#778899"),
                                           rgb("#AABBCC"), SheetVariant::Dark));
    // Both texts have 32 lines, so indices line up one to one.
    ASSERT_EQ(light.size(), 32u);
    ASSERT_EQ(dark.size(), 32u);
    for (std::size_t i = 0; i < light.size(); ++i) {
        // Index 2 holds the selected item's background wash: #00000014 in light and #FFFFFF1F in
        // dark.
        if (i == 2) {
            EXPECT_EQ(dark[i], "color:#778899!important;background-color:#FFFFFF1F!important;}");
        } else if (i == 30) {
            EXPECT_EQ(dark[i], "--colorPaletteCommunicationForeground:#5D6974!important;");
        } else {
            // The line is reported 1-based.
            EXPECT_EQ(dark[i], light[i]) << "line " << i + 1;
        }
    }
}

TEST(PurpleHunt, communication_colour_stands_out_against_white_or_black) {
    struct Case {
        const char* base;
        const char* light;
        const char* dark;
    };
    // Light keeps a base that already stands out against white and darkens one that does not, as
    // #AACCEE to #748BA2. Dark keeps a light base and lifts a dark one, as #000000 to #676767.
    for (const Case& c : {Case{"#112233", "#112233", "#5D6974"},
                          Case{"#AACCEE", "#748BA2", "#AACCEE"},
                          Case{"#FFFFFF", "#868686", "#FFFFFF"},
                          Case{"#000000", "#000000", "#676767"}}) {
        for (const auto& [variant, expected] :
             {std::pair{SheetVariant::Light, c.light}, {SheetVariant::Dark, c.dark}}) {
            const auto lines = lines_of(purple_hunt(rgb(c.base), BLACK, BLACK, BLACK, variant));
            EXPECT_EQ(lines.at(30), std::string("--colorPaletteCommunicationForeground:") +
                                        expected + "!important;")
                << c.base;
        }
    }
}

}  // namespace
}  // namespace tavlin::theme
