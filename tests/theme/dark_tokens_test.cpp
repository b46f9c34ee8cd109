/*
 * Tests the dark token list and the dark variant sheet. build_dark_tokens takes a background, a
 * raised colour and an accent, and returns 108 tokens named as in the light list, with values
 * derived from those three colours, some with an alpha suffix. push_tokens writes them as a
 * 5456-character block. build_dark_variant appends palette overrides, header and app-bar rules,
 * then hunt rules for selected and own-chat items.
 */
#include "theme/variant_sheets.hpp"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "theme/token_sheet.hpp"

namespace tavlin::theme {
namespace {

// Token values by their number in the token table, 1 to 108.
using Expected = std::map<int, std::string>;

void expect_tokens(const std::vector<ColorToken>& tokens, const Expected& expected) {
    // ASSERT first so that tokens[number - 1] stays in range.
    ASSERT_EQ(tokens.size(), 108u);
    for (const auto& [number, value] : expected) {
        EXPECT_EQ(tokens[number - 1].value, value) << "token " << number;
    }
}

std::vector<ColorToken> dark_tokens(const char* background, const char* accent) {
    const Rgb b = rgb(background);
    // raised is tint(background, 0.18): for #3C3F41, 60 + 195*0.18 = 95.1, 63 + 192*0.18 = 97.56
    // and 65 + 190*0.18 = 99.2 give #5F6263.
    return build_dark_tokens(b, tint(b, 0.18), rgb(accent));
}

TEST(DarkTokens, darcula_colours_need_no_lift) {
    expect_tokens(dark_tokens("#3C3F41", "#CC7832"),
                  {{1, "#212324"},
                   {7, "#505254"},
                   {29, "#212324CC"},
                   {30, "#21232499"},
                   {37, "#5F6263"},
                   {43, "#F1F2F2"},
                   {50, "#717475"},
                   {73, "#CC7832"},
                   {81, "#CC7832"},
                   {83, "#AD662B"},  // 42.5 rounds away from zero
                   {84, "#000000"},
                   {85, "#000000"},
                   {86, "#000000"}});
}

TEST(DarkTokens, dim_accent_is_lifted_for_the_brand_foregrounds) {
    // Token 81 keeps the raw accent while 73 takes one 0.12 tint step: 132 + 123*0.12 = 146.76
    // gives 93, and 117 + 138*0.12 = 133.56 gives 86.
    expect_tokens(dark_tokens("#003C4E", "#84754E"), {{73, "#938663"},
                                                      {74, "#7D7254"},
                                                      {75, "#938663"},
                                                      {76, "#A3987A"},
                                                      {81, "#84754E"}});
}

TEST(DarkTokens, lift_that_never_reaches_the_threshold_stops_after_24_steps) {
    // On a white background no lift reaches the threshold, so token 73 is the 24th step.
    expect_tokens(dark_tokens("#FFFFFF", "#808080"), {{73, "#F9F9F9"}});
}

TEST(DarkTokens, black_accent_on_black) {
    // A black accent gets white text in tokens 84 to 86, where darcula's accent got black.
    expect_tokens(dark_tokens("#000000", "#000000"), {{73, "#797979"},
                                                      {79, "#999999"},
                                                      {64, "#000000"},
                                                      {84, "#FFFFFF"},
                                                      {85, "#FFFFFF"},
                                                      {86, "#FFFFFF"}});
}

TEST(DarkTokens, nearly_black_accent_is_replaced_where_it_must_be_visible) {
    // The visible colour is tint(background, 0.6): 50 + 205*0.6 = 173 gives AD and 127 + 128*0.6 =
    // 203.8 gives CC.
    const std::string visible = "#ADCCC4";
    expect_tokens(dark_tokens("#327F6B", "#5D0E30"), {{79, visible},
                                                      {80, visible},
                                                      {87, visible},
                                                      {88, visible},
                                                      {96, visible},
                                                      {106, visible},
                                                      {89, "#93ADA7"},
                                                      {93, "#93ADA7"},
                                                      {98, "#93ADA7"},
                                                      {97, "#B9D4CD"},
                                                      {81, "#5D0E30"},
                                                      {82, "#702B49"},
                                                      {83, "#4F0C29"},
                                                      {73, "#BC9CAB"}});
    // The purple hunt's selected colour is the visible accent too.
    const std::string sheet = build_dark_variant(rgb("#327F6B"), rgb("#5D0E30"));
    EXPECT_NE(sheet.find("color:#ADCCC4!important;fill:#ADCCC4!important;}"), std::string::npos);
}

TEST(DarkTokens, near_white_accent_fills_with_the_raised_colour) {
    // #2E2E2E is the raised colour, tint(black, 0.18) = 45.9 rounded, used as the fill in place of
    // the white accent.
    expect_tokens(dark_tokens("#000000", "#FFFFFF"), {{61, "#2E2E2E"},
                                                      {64, "#2E2E2E"},
                                                      {69, "#2E2E2E"},
                                                      {72, "#2E2E2E"},
                                                      {70, "#474747"},
                                                      {71, "#272727"},
                                                      {81, "#FFFFFF"},
                                                      {84, "#000000"},
                                                      {85, "#000000"},
                                                      {86, "#000000"},
                                                      {73, "#FFFFFF"}});
}

TEST(DarkTokens, raised_colour_argument_is_used_only_where_the_table_says_R) {
    // The raised argument #595B5D differs from tint(background, 0.18) = #5F6263, so each token
    // shows which of the two it reads.
    const auto tokens = build_dark_tokens(rgb("#3C3F41"), rgb("#595B5D"), rgb("#CC7832"));
    Expected expected{{57, "#47494A"}, {62, "#6D6F70"}};
    for (int number : {11, 18, 20, 21, 94}) {
        expected[number] = "#5F6263";
    }
    for (int number : {37, 56, 59, 61, 68}) {
        expected[number] = "#595B5D";
    }
    expect_tokens(tokens, expected);
}

TEST(DarkTokens, names_are_those_of_the_light_list_whatever_the_colours) {
    const Rgb grey = rgb("#808080");
    // All-grey inputs suffice, since only the light list's names are compared.
    const std::vector<ColorToken> light = build_light_tokens(grey, grey, grey, grey, grey, grey,
                                                             grey, grey, grey, grey, grey);
    ASSERT_EQ(light.size(), 108u);
    for (const auto& [background, accent] :
         {std::pair{"#3C3F41", "#CC7832"}, {"#FFFFFF", "#000000"}, {"#000000", "#FFFFFF"}}) {
        const auto tokens = dark_tokens(background, accent);
        ASSERT_EQ(tokens.size(), 108u);
        std::set<std::string_view> distinct;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            EXPECT_EQ(tokens[i].name, light[i].name) << "token " << i + 1;
            EXPECT_TRUE(tokens[i].name.starts_with("--color")) << tokens[i].name;
            distinct.insert(tokens[i].name);
        }
        // 108 distinct names rule out a repeated token.
        EXPECT_EQ(distinct.size(), 108u);
        EXPECT_EQ(tokens.front().name, "--colorNeutralBackground1");
        EXPECT_EQ(tokens[72].name, "--colorBrandForeground1");
        EXPECT_EQ(tokens.back().name, "--colorShadowKey");
    }
}

// Darcula's colours: raised #5F6263, header #212324 with text #F1F2F2,
// app bar #171819, own bubble #846042.
TEST(DarkVariant, token_block_then_palette_structural_rules_and_hunt) {
    // The sheet is the token block followed by rules; the split at 5456 relies on the fixed block
    // length checked in the next test.
    const std::string sheet = build_dark_variant(rgb("#3C3F41"), rgb("#CC7832"));
    ASSERT_GT(sheet.size(), 5456u);
    EXPECT_TRUE(sheet.substr(0, 5456).ends_with("--colorShadowKey:#0000008C!important;\n}\n"));
    const std::string rules = sheet.substr(5456);
    // The header uses token 1's colour with token 43's text and a 3px accent border; the app bar
    // uses #171819.
    const std::string palette_and_structure =
        ":root,*{"
        "--colorPalettePurpleBackground1:#E7E7E8!important;"
        "--colorPalettePurpleBackground2:#B7B8B9!important;"
        "--colorPalettePurpleBackground3:#5F6263!important;"
        "--colorPalettePurpleForeground1:#B7B8B9!important;"
        "--colorPalettePurpleForeground2:#5F6263!important;"
        "--colorPalettePurpleForeground3:#5F6263!important;"
        "--colorPalettePurpleBorder1:#B7B8B9!important;"
        "--colorPalettePurpleBorder2:#5F6263!important;"
        "--colorPalettePurpleBorderActive:#5F6263!important;"
        "}\n"
        "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"]{\n"
        "background-color:#212324!important;color:#F1F2F2!important;\n"
        "border-bottom:3px solid #CC7832!important;}\n"
        "[data-tid=\"app-bar\"],[data-tid=\"app-layout-area--app-bar\"]{\n"
        "background-color:#171819!important;}\n";
    ASSERT_TRUE(rules.starts_with(palette_and_structure));
    const std::string hunt = rules.substr(palette_and_structure.size());
    EXPECT_TRUE(hunt.starts_with("[data-tid=\"app-bar\"] [aria-selected=\"true\"],\n"));
    // Each rule line must appear somewhere in the hunt; only its first and last lines are pinned
    // in place.
    for (const char* line : {
             "color:#CC7832!important;background-color:#FFFFFF1F!important;}\n",
             "[data-tid*=\"chat\"][data-is-mine=\"true\"]{\nbackground-color:#846042!important;}\n",
             "--colorBrandTeams:#5F6263!important;--colorTeamsBrand:#5F6263!important;\n",
             "--colorPaletteCommunicationForeground:#5F6263!important;\n",
         }) {
        EXPECT_NE(hunt.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(hunt.ends_with("--colorPaletteCommunicationBorder:#CC7832!important;}\n"));
}

TEST(DarkVariant, token_block_length_is_fixed) {
    // Three very different colour pairs give the same block length, so the length does not depend
    // on the colours.
    for (const auto& [background, accent] : {std::pair{"#3C3F41", "#CC7832"},
                                             {"#FFFFFF", "#808080"},
                                             {"#327F6B", "#5D0E30"}}) {
        std::string block;
        push_tokens(block, dark_tokens(background, accent));
        EXPECT_EQ(block.size(), 5456u) << background << " " << accent;
        EXPECT_TRUE(block.starts_with(":root,*{\n--colorNeutralBackground1:"));
        EXPECT_TRUE(block.ends_with("!important;\n}\n"));
    }
}

}  // namespace
}  // namespace tavlin::theme
