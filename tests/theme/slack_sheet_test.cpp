/*
 * Checks the sheets slack_sheet writes and the colours slack_colours picks for each theme id and
 * mode. A sheet is one head block of custom properties, with values as comma-separated RGB
 * triplets, followed by seven element rules in hex. darcula ignores the mode, holiday themes take
 * the colour set of their mode, and palette themes derive colours from brand, deep and secondary.
 * Default or unknown ids produce an empty sheet and no colours. A sweep over theme_ids sets
 * contrast floors for text.
 */
#include "theme/slack_sheet.hpp"

#include <gtest/gtest.h>

#include "theme/catalogue.hpp"

namespace tavlin::theme {
namespace {

// This selector list opens the variable block of every sheet. Its 75 bytes are checked below, and
// the contrast sweep requires every sheet to start with it.
constexpr std::string_view HEAD = "*, :root, body, .p-client_container, .p-client_workspace, .p-view_contents{";

// The darcula sheet written out by hand: background 43, 43, 43; foreground
// 169, 183, 198; highlight #CC7832; sidebar #3C3F41; low #6E6E6E and medium
// #838D98 each lifted once against the background.
const std::string DARCULA_SHEET = std::string(HEAD) +
    "--sk_primary_background:43, 43, 43!important;"
    "--sk_primary_foreground:169, 183, 198!important;"
    "--sk_highlight:204, 120, 50!important;"
    "--sk_highlight_hover:204, 120, 50!important;"
    "--sk_highlight_accent:204, 120, 50!important;"
    "--sk_secondary_highlight:204, 120, 50!important;"
    "--sk_inset_shadow:60, 63, 65!important;"
    "--sk_inverted_background:169, 183, 198!important;"
    "--sk_inverted_foreground:43, 43, 43!important;"
    "--sk_foreground_min:169, 183, 198!important;"
    "--sk_foreground_min_solid:60, 63, 65!important;"
    "--sk_foreground_low:127, 127, 127!important;"
    "--sk_foreground_low_solid:127, 127, 127!important;"
    "--sk_foreground_med:146, 155, 164!important;"
    "--sk_foreground_med_solid:146, 155, 164!important;"
    "--sk_foreground_high:169, 183, 198!important;"
    "--sk_foreground_high_solid:169, 183, 198!important;"
    "--sk_foreground_max:169, 183, 198!important;"
    "--sk_foreground_max_solid:169, 183, 198!important;"
    "}\n"
    ".p-top_nav{background-color:#2B2B2B!important;color:#A9B7C6!important}\n"
    ".p-channel_sidebar{background-color:#3C3F41!important}\n"
    ".c-message_kit a,.p-rich_text_section a{color:#6897BB!important}\n"
    ".p-view_header{background-color:#2B2B2B!important;color:#A9B7C6!important}\n"
    ".p-message_input{background-color:#3C3F41!important}\n"
    ".c-mention_badge{background-color:#CC7832!important;color:#000000!important}\n"
    ".p-channel_sidebar__channel--selected{background-color:#CC7832!important;color:#000000!important}\n";

// darcula's colours are fixed, so the light call must give the dark call's bytes.
TEST(SlackSheet, darcula_sheet_is_the_same_in_both_modes) {
    EXPECT_EQ(HEAD.size(), 75u);
    EXPECT_EQ(slack_sheet("darcula", ColourMode::Dark), DARCULA_SHEET);
    EXPECT_EQ(slack_sheet("darcula", ColourMode::Light), DARCULA_SHEET);
}

TEST(SlackSheet, default_and_unknown_ids_have_no_sheet) {
    // Ids are matched exactly, with no trimming or case folding, so "Darcula" and "darcula " have
    // no sheet.
    for (const std::string_view id : {"default", "", "team-", "team-nowhere", "Darcula", "darcula "}) {
        EXPECT_EQ(slack_sheet(id, ColourMode::Light), "") << id;
        EXPECT_EQ(slack_sheet(id, ColourMode::Dark), "") << id;
        EXPECT_FALSE(slack_colours(id, ColourMode::Dark).has_value()) << id;
    }
}

TEST(SlackSheet, light_palette_sheet_of_a_team) {
    // alabama: brand and link #A60C31, white text on brand; the sidebar is
    // the brand tinted by 0.93; text colours on white are already readable.
    const std::string expected = std::string(HEAD) +
        "--sk_primary_background:255, 255, 255!important;"
        "--sk_primary_foreground:38, 38, 38!important;"
        "--sk_highlight:166, 12, 49!important;"
        "--sk_highlight_hover:166, 12, 49!important;"
        "--sk_highlight_accent:166, 12, 49!important;"
        "--sk_secondary_highlight:166, 12, 49!important;"
        "--sk_inset_shadow:249, 238, 241!important;"
        "--sk_inverted_background:38, 38, 38!important;"
        "--sk_inverted_foreground:255, 255, 255!important;"
        "--sk_foreground_min:38, 38, 38!important;"
        "--sk_foreground_min_solid:249, 238, 241!important;"
        "--sk_foreground_low:117, 117, 117!important;"
        "--sk_foreground_low_solid:117, 117, 117!important;"
        "--sk_foreground_med:103, 103, 103!important;"
        "--sk_foreground_med_solid:103, 103, 103!important;"
        "--sk_foreground_high:38, 38, 38!important;"
        "--sk_foreground_high_solid:38, 38, 38!important;"
        "--sk_foreground_max:38, 38, 38!important;"
        "--sk_foreground_max_solid:38, 38, 38!important;"
        "}\n"
        ".p-top_nav{background-color:#A60C31!important;color:#FFFFFF!important}\n"
        ".p-channel_sidebar{background-color:#F9EEF1!important}\n"
        ".c-message_kit a,.p-rich_text_section a{color:#A60C31!important}\n"
        ".p-view_header{background-color:#FFFFFF!important;color:#262626!important}\n"
        ".p-message_input{background-color:#F9EEF1!important}\n"
        ".c-mention_badge{background-color:#A60C31!important;color:#FFFFFF!important}\n"
        ".p-channel_sidebar__channel--selected{background-color:#A60C31!important;color:#FFFFFF!important}\n";
    // The sidebar and message input are 93 % white and 7 % brand: red is 0.93·255 + 0.07·166 =
    // 248.8, so 249, F9. The head block carries the same colours as decimal triplets.
    EXPECT_EQ(slack_sheet("team-alabama", ColourMode::Light), expected);
}

TEST(SlackSheet, dark_palette_colours_of_fsu) {
    const auto colours = slack_colours("fsu", ColourMode::Dark);
    // ASSERT, so the comparison below never dereferences an empty optional.
    ASSERT_TRUE(colours.has_value());
    // shade scales each byte: deep 87, 31, 46 times 0.45 gives 39.15, 13.95 and 20.7, rounded to
    // 39, 14, 21. mix weights its second colour by the factor, so medium red is 0.7·245 + 0.3·39 =
    // 183.2 and low red is (245 + 39) / 2 = 142.
    const SlackColours expected{
        .background = {39, 14, 21},     // shade(deep #571F2E, 0.45)
        .foreground = rgb("#F5F5F5"),
        .sidebar = {57, 20, 30},        // shade(deep, 0.65)
        .header = rgb("#571F2E"),       // the dark title bar
        .header_text = WHITE,
        .highlight = rgb("#CEB888"),    // the unlifted secondary
        .link = rgb("#CEB888"),         // already 3.0 against the background
        .medium = {183, 176, 178},      // mix(#F5F5F5, background, 0.3)
        .low = {142, 130, 133},         // mix(#F5F5F5, background, 0.5)
    };
    // SlackColours is compared whole, so every field must match, not only the traced ones.
    EXPECT_EQ(*colours, expected);
}

TEST(SlackSheet, dark_palette_link_is_lifted_from_the_secondary) {
    // alabama's secondary is white; missouri's is black, which must be
    // lifted until it reads against the dark background.
    const auto missouri = slack_colours("team-missouri", ColourMode::Dark);
    ASSERT_TRUE(missouri.has_value());
    // Background shade(deep #563F05, 0.45).
    EXPECT_EQ(missouri->background, rgb("#271C02"));
    // The highlight keeps the black secondary. Only the link is lifted, to the grey #797979, which
    // reaches contrast 3.0.
    EXPECT_EQ(missouri->highlight, BLACK);
    EXPECT_EQ(missouri->link, rgb("#797979"));
    EXPECT_GE(contrast(missouri->link, missouri->background), 3.0);
}

TEST(SlackSheet, holiday_uses_the_set_of_its_mode) {
    // The halloween record: light set #FFF8F0, #FFEEDD, #241612, #D95D06,
    // #7A4FA3, (focus), #2B1A12; dark set #0D0A12, #171020, #1E1030,
    // #FF7518, #9BC53D, (focus), #F5EFE6.
    const auto light = slack_colours("halloween", ColourMode::Light);
    // Holiday colours are taken from the record as stored, with no lifting or mixing.
    const auto dark = slack_colours("halloween", ColourMode::Dark);
    ASSERT_TRUE(light && dark);
    EXPECT_EQ(light->background, rgb("#FFF8F0"));
    EXPECT_EQ(light->sidebar, rgb("#FFEEDD"));
    EXPECT_EQ(light->header, rgb("#241612"));
    EXPECT_EQ(light->header_text, WHITE);
    EXPECT_EQ(light->highlight, rgb("#D95D06"));
    EXPECT_EQ(light->link, rgb("#7A4FA3"));
    EXPECT_EQ(dark->background, rgb("#0D0A12"));
    EXPECT_EQ(dark->sidebar, rgb("#171020"));
    EXPECT_EQ(dark->header, rgb("#1E1030"));
    EXPECT_EQ(dark->header_text, WHITE);
    EXPECT_EQ(dark->highlight, rgb("#FF7518"));
    EXPECT_EQ(dark->link, rgb("#9BC53D"));
    // The text colour of each set, readable as it stands.
    EXPECT_EQ(light->foreground, rgb("#2B1A12"));
    EXPECT_EQ(dark->foreground, rgb("#F5EFE6"));
}

TEST(SlackSheet, text_colours_stand_out_from_the_background) {
    // Every catalogue id except default must yield colours in both modes. Foreground and medium
    // need contrast 4.5 against the background, and low needs 3.0.
    for (const std::string& id : theme_ids()) {
        for (const ColourMode mode : {ColourMode::Light, ColourMode::Dark}) {
            const auto colours = slack_colours(id, mode);
            // Only default may lack colours; any other id without them fails here.
            if (!colours) {
                EXPECT_EQ(id, "default");
                continue;
            }
            EXPECT_GE(contrast(colours->foreground, colours->background), 4.5) << id;
            EXPECT_GE(contrast(colours->medium, colours->background), 4.5) << id;
            EXPECT_GE(contrast(colours->low, colours->background), 3.0) << id;
            const std::string sheet = slack_sheet(id, mode);
            EXPECT_TRUE(sheet.starts_with(HEAD)) << id;
            // Each sheet ends with an element rule whose last declaration closes without a
            // semicolon.
            EXPECT_TRUE(sheet.ends_with("!important}\n")) << id;
        }
    }
}

TEST(SlackSheet, same_input_gives_the_same_bytes) {
    // Two calls give equal bytes, and the mode changes the sheet of a palette theme.
    EXPECT_EQ(slack_sheet("team-texas-am", ColourMode::Dark), slack_sheet("team-texas-am", ColourMode::Dark));
    EXPECT_NE(slack_sheet("team-texas-am", ColourMode::Dark), slack_sheet("team-texas-am", ColourMode::Light));
}

}  // namespace
}  // namespace tavlin::theme
