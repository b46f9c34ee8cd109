/*
 * Checks the light token list and the light variant sheet. Token tests pass eleven distinct
 * colours through light_tokens, replace one at a time and compare values by 1-based token number,
 * which exposes each input's reach and the rounding of mixes. Variant tests build a sheet from
 * PALETTE and RAMP and read single declarations with declared. They also fix the sheet's layout: a
 * 5456-byte token block, then the purple palette, the header rules and the hunt rules.
 */
#include "theme/variant_sheets.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "theme/token_sheet.hpp"

namespace tavlin::theme {
namespace {

// Eleven distinct colours in the argument order of build_light_tokens.
using LightInputs = std::array<Rgb, 11>;

// All eleven differ, so a token that changes when one entry is replaced comes from that entry. The
// tests name index 0 brand, 3 compound, 4 canvas, 5 surface, and 6 to 10 the foregrounds.
const LightInputs DISTINCT_INPUTS{
    rgb("#782F40"), rgb("#CEB888"), rgb("#1A5E2B"), rgb("#3344AA"), rgb("#F4F1EC"), rgb("#FEFDFC"),
    rgb("#101112"), rgb("#202122"), rgb("#505152"), rgb("#808182"), rgb("#A0A1A2"),
};

// Array index n becomes argument n of build_light_tokens.
std::vector<ColorToken> light_tokens(const LightInputs& in) {
    return build_light_tokens(in[0], in[1], in[2], in[3], in[4], in[5], in[6], in[7], in[8],
                              in[9], in[10]);
}

const ThemePalette PALETTE{
    rgb("#571F2E"), rgb("#782F40"), rgb("#CEB888"), rgb("#782F40"), rgb("#782F40"), rgb("#FAF3ED"),
};
// Every variant test shares this ramp, so differences between sheets come from the palette field
// under test.
const NeutralRamp RAMP{
    rgb("#FFFFFF"), rgb("#FFFFFF"), rgb("#2B1218"), rgb("#571F2E"),
    rgb("#86573F"), rgb("#A98A76"), rgb("#B99F8D"), rgb("#571F2E"),
};

// The value a sheet declares for a custom property, from its token block.
std::string declared(const std::string& sheet, const std::string& property) {
    // The leading line feed matches only a declaration that starts a line, as in the token block,
    // and the colon excludes longer names with the same prefix. The first match lies in the token
    // block at the head of the sheet.
    const std::string key = "\n" + property + ":";
    const auto at = sheet.find(key);
    if (at == std::string::npos) {
        return "(missing)";
    }
    const auto start = at + key.size();
    // The value stops at the '!' of '!important', so '--colorBrandStroke1:#C2A1A9!important;'
    // gives '#C2A1A9'.
    return sheet.substr(start, sheet.find('!', start) - start);
}

TEST(LightVariant, very_light_secondary_is_mixed_with_the_brand) {
    struct Case {
        const char* secondary;
        const char* brand;
        const char* second;
    };
    // The mixed values fit 55 % secondary and 45 % brand. For #FFFFFF on #782F40 the red byte is
    // 0.55·255 + 0.45·120 = 194.25, so C2. #CEB888 is not light enough and passes through
    // unchanged whatever the brand.
    for (const Case& c : {Case{"#EDEDED", "#782F40", "#EDEDED"},  // luminance just below 0.85
                          Case{"#EEEEEE", "#000000", "#838383"},  // just above
                          Case{"#EEEEEE", "#782F40", "#B998A0"},
                          Case{"#FFFFFF", "#782F40", "#C2A1A9"},
                          Case{"#FFFFFF", "#000000", "#8C8C8C"},
                          Case{"#CEB888", "#000000", "#CEB888"},
                          Case{"#CEB888", "#FFFFFF", "#CEB888"}}) {
        ThemePalette palette = PALETTE;
        palette.secondary = rgb(c.secondary);
        palette.brand = rgb(c.brand);
        const std::string sheet = build_light_variant(palette, RAMP);
        EXPECT_EQ(declared(sheet, "--colorBrandStroke1"), c.second)
            << c.secondary << " on " << c.brand;
        // The header border takes the same colour.
        EXPECT_NE(sheet.find(std::string("border-bottom:3px solid ") + c.second),
                  std::string::npos);
    }
}

TEST(LightTokens, black_brand_gives_grey_tints_and_black_alphas) {
    LightInputs inputs = DISTINCT_INPUTS;
    inputs[0] = BLACK;
    const auto tokens = light_tokens(inputs);
    // Indices are the token number minus one, matching the 1-based numbers of the reach map below.
    EXPECT_EQ(tokens[3 - 1].value, "#DBDBDB");
    EXPECT_EQ(tokens[4 - 1].value, "#E6E6E6");  // 229.5 rounds to 230
    EXPECT_EQ(tokens[39 - 1].value, "#00000014");
    EXPECT_EQ(tokens[107 - 1].value, "#00000040");
    EXPECT_EQ(tokens[108 - 1].value, "#00000059");
}

TEST(LightTokens, halves_round_away_from_zero) {
    LightInputs inputs = DISTINCT_INPUTS;
    inputs[5] = rgb("#020202");  // surface
    inputs[3] = rgb("#060606");  // compound
    const auto tokens = light_tokens(inputs);
    // Each expected byte comes from an exact half rounded up; truncation would give #808080 and
    // #040404 instead.
    EXPECT_EQ(tokens[13 - 1].value, "#818181");
    EXPECT_EQ(tokens[86 - 1].value, "#050505");
}

// Which tokens each neutral colour reaches, found by changing that colour
// alone.
TEST(LightTokens, each_ramp_colour_reaches_exactly_its_tokens) {
    // Keys index the input array and values are the 1-based token numbers that must change.
    // Entries 0 to 3 are not probed here.
    const std::map<int, std::set<int>> reached_by_input{
        {4, {2, 5, 8, 9, 14, 16, 22, 33, 35, 70, 95}},     // canvas
        {5, {1, 6, 13, 21, 28, 29, 30, 31, 32, 69, 72}},  // surface
        {6, {43}},                                         // foreground1
        {7, {44}},                                         // foreground2
        {8, {48}},                                         // foreground3
        {9, {49}},                                         // foreground4
        {10, {50}},                                        // disabled_foreground
    };
    const auto before = light_tokens(DISTINCT_INPUTS);
    for (const auto& [input, expected] : reached_by_input) {
        LightInputs changed = DISTINCT_INPUTS;
        // This colour is unlike every entry of DISTINCT_INPUTS, so tokens built from the replaced
        // entry take new values.
        changed[input] = rgb("#3A7C99");
        const auto after = light_tokens(changed);
        std::set<int> reached;
        for (std::size_t i = 0; i < TOKEN_COUNT; ++i) {
            if (before[i].value != after[i].value) {
                reached.insert(static_cast<int>(i) + 1);
            }
        }
        EXPECT_EQ(reached, expected) << "input " << input;
    }
}

// The names are checked against the dark list's (DarkTokens tests).
TEST(LightTokens, values_have_fixed_lengths) {
    const auto tokens = light_tokens(DISTINCT_INPUTS);
    ASSERT_EQ(tokens.size(), 108u);
    std::map<std::size_t, int> lengths;
    for (const ColorToken& token : tokens) {
        ++lengths[token.value.size()];
    }
    // There are 94 values of the form #RRGGBB, 10 of the form #RRGGBBAA, and 4 of eleven
    // characters, which is neither hex form; 94 + 10 + 4 = 108.
    EXPECT_EQ(lengths, (std::map<std::size_t, int>{{7, 94}, {9, 10}, {11, 4}}));
}

// The fsu palette and ramp: brand #782F40, text on brand #FAF3ED, secondary
// #CEB888, own bubble #571F2E.
TEST(LightVariant, token_block_then_palette_structural_rules_and_hunt) {
    const std::string sheet = build_light_variant(PALETTE, RAMP);
    // This keeps both substr cuts inside the sheet. Checking the start and the end of the first
    // 5456 bytes pins the boundary of the token block exactly.
    ASSERT_GT(sheet.size(), 5456u);
    EXPECT_TRUE(sheet.starts_with(":root,*{\n--colorNeutralBackground1:#FFFFFF!important;\n"));
    EXPECT_TRUE(sheet.substr(0, 5456).ends_with("--colorShadowKey:#481C2659!important;\n}\n"));
    const std::string rules = sheet.substr(5456);
    const std::string palette_and_structure =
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
        "}\n"
        "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"]{\n"
        "background-color:#782F40!important;color:#FAF3ED!important;\n"
        "border-bottom:3px solid #CEB888!important;}\n"
        "[data-tid=\"app-bar\"],[data-tid=\"app-layout-area--app-bar\"]{\n"
        "background-color:#782F40!important;}\n";
    // ASSERT, because the hunt is whatever follows this prefix.
    ASSERT_TRUE(rules.starts_with(palette_and_structure));
    const std::string hunt = rules.substr(palette_and_structure.size());
    EXPECT_TRUE(hunt.starts_with("[data-tid=\"app-bar\"] [aria-selected=\"true\"],\n"));
    // The hunt roles for this palette are selected text #CEB888 over the light wash #00000014, own
    // bubble #571F2E and brand variables #782F40.
    for (const char* line : {
             "color:#CEB888!important;background-color:#00000014!important;}\n",
             "[data-tid*=\"chat\"][data-is-mine=\"true\"]{\nbackground-color:#571F2E!important;}\n",
             "--colorBrandTeams:#782F40!important;--colorTeamsBrand:#782F40!important;\n",
             "--colorPaletteCommunicationForeground:#782F40!important;\n",
         }) {
        EXPECT_NE(hunt.find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(hunt.ends_with("--colorPaletteCommunicationBorder:#CEB888!important;}\n"));
}

TEST(LightVariant, deep_does_not_enter_the_sheet) {
    ThemePalette other = PALETTE;
    other.deep = rgb("#00FF00");
    EXPECT_EQ(build_light_variant(other, RAMP), build_light_variant(PALETTE, RAMP));
}

TEST(LightVariant, on_brand_colours_only_the_header_text) {
    ThemePalette palette = PALETTE;
    palette.on_brand = BLACK;
    const std::string sheet = build_light_variant(palette, RAMP);
    // The token stays #FFFFFF even with a black on_brand; only the header text rule follows
    // on_brand.
    EXPECT_EQ(declared(sheet, "--colorNeutralForegroundOnBrand"), "#FFFFFF");
    EXPECT_NE(sheet.find("background-color:#782F40!important;color:#000000!important;\n"),
              std::string::npos);
}

}  // namespace
}  // namespace tavlin::theme
