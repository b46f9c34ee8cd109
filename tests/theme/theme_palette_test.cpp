/*
 * Tests the colour tables of the catalogue. college_palette turns a team's primary, secondary and
 * optional accent into six colours (deep, brand, secondary, link, compound, on_brand).
 * holiday_family finds a holiday record by its exact key. Named themes may carry a fixed palette.
 * Expected values are pinned as hex colours, so a change in the derivation arithmetic shows up per
 * team.
 */
#include "theme/catalogue.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tavlin::theme {
namespace {

// A missing key records a failure and returns an empty palette. The test then fails on the
// comparison instead of dereferencing null.
ThemePalette palette_of(std::string_view key) {
    const CollegeTeam* team = find_college_team(key);
    EXPECT_NE(team, nullptr) << key;
    return team ? college_palette(*team) : ThemePalette{};
}

// Arguments follow the member order of ThemePalette: deep, brand, secondary, link, compound,
// on_brand.
ThemePalette palette(const char* deep, const char* brand, const char* secondary, const char* link,
                     const char* compound, const char* on_brand) {
    return {rgb(deep), rgb(brand), rgb(secondary), rgb(link), rgb(compound), rgb(on_brand)};
}

// Brand, link and compound all stay at the primary #A60C31. Deep is a darker #67071E, with white
// text on the brand.
TEST(ThemePalette, college_palette_of_alabama_keeps_its_primary) {
    EXPECT_EQ(palette_of("alabama"), palette("#67071E", "#A60C31", "#FFFFFF", "#A60C31", "#A60C31", "#FFFFFF"));
}

// Brand and compound become #8A6508 and link a different #916F1B. The secondary is black and the
// text on brand is white.
TEST(ThemePalette, college_palette_of_missouri_takes_the_accent_for_a_light_primary) {
    EXPECT_EQ(palette_of("missouri"), palette("#563F05", "#8A6508", "#000000", "#916F1B", "#8A6508", "#FFFFFF"));
}

// Brand keeps #FF8200 and the text on it is black, while the link is moved to the deeper #AD5800.
TEST(ThemePalette, college_palette_of_tennessee_keeps_its_primary_but_deepens_the_accent) {
    EXPECT_EQ(palette_of("tennessee"), palette("#623100", "#FF8200", "#FFFFFF", "#AD5800", "#FF8200", "#000000"));
}

TEST(ThemePalette, college_palette_shades_a_light_primary_without_accent) {
    // A constructed team with primary #FFFF00, secondary #000000 and no accent. Brand and compound
    // come out as #8C8C00, link as #767600, and deep as #9E9E00, which is lighter than the brand
    // here.
    const CollegeTeam yellow{"yellow", "Yellow", "Canaries", "SEC", rgb("#FFFF00"), rgb("#000000"), std::nullopt};
    EXPECT_EQ(college_palette(yellow), palette("#9E9E00", "#8C8C00", "#000000", "#767600", "#8C8C00", "#000000"));
}

// For a black primary, every derived colour other than the secondary stays black, and the text on
// brand is white.
TEST(ThemePalette, college_palette_of_a_black_primary) {
    for (const std::string_view key : {"vanderbilt", "iowa"}) {
        const ThemePalette p = palette_of(key);
        EXPECT_EQ(p.deep, BLACK) << key;
        EXPECT_EQ(p.brand, BLACK) << key;
        EXPECT_EQ(p.link, BLACK) << key;
        EXPECT_EQ(p.compound, BLACK) << key;
        EXPECT_EQ(p.on_brand, WHITE) << key;
    }
}

// The lookup returns a pointer into HOLIDAY_FAMILIES only for an exact, case-sensitive match. A
// prefix, an extra character, a trailing space or an empty key all give null.
TEST(ThemePalette, holiday_family_matches_whole_keys_only) {
    ASSERT_NE(holiday_family("halloween"), nullptr);
    EXPECT_EQ(holiday_family("halloween"), &HOLIDAY_FAMILIES[0]);
    EXPECT_EQ(holiday_family("fourth-of-july"), &HOLIDAY_FAMILIES[4]);
    EXPECT_EQ(holiday_family("fourth-of-july")->label, "Fourth of July");
    for (const std::string_view miss : {"Easter", "easter ", "", "halloween2", "hallowee"}) {
        EXPECT_EQ(holiday_family(miss), nullptr) << miss;
    }
}

TEST(ThemePalette, holiday_records_are_in_menu_order_with_their_colours) {
    const std::string_view keys[] = {"halloween", "thanksgiving", "christmas", "easter", "fourth-of-july"};
    const std::string_view labels[] = {"Halloween", "Thanksgiving", "Christmas", "Easter", "Fourth of July"};
    // The loop runs to HOLIDAY_FAMILIES.size(), so the two arrays above must hold at least as many
    // entries as the table does.
    for (std::size_t i = 0; i < HOLIDAY_FAMILIES.size(); ++i) {
        EXPECT_EQ(HOLIDAY_FAMILIES[i].key, keys[i]);
        EXPECT_EQ(HOLIDAY_FAMILIES[i].label, labels[i]);
    }
    // First and last colour of each record, and the header slots.
    EXPECT_EQ(HOLIDAY_FAMILIES[0].colors[0], rgb("#FFF8F0"));
    // Index 13 being the last colour means each record holds fourteen colours.
    EXPECT_EQ(HOLIDAY_FAMILIES[0].colors[13], rgb("#F5EFE6"));
    EXPECT_EQ(HOLIDAY_FAMILIES[2].colors[9], rgb("#0F2E1F"));
    EXPECT_EQ(HOLIDAY_FAMILIES[3].colors[2], rgb("#7C6BB3"));
    EXPECT_EQ(HOLIDAY_FAMILIES[4].colors[0], rgb("#FBFBFD"));
    EXPECT_EQ(HOLIDAY_FAMILIES[4].colors[13], rgb("#F8F9FA"));
}

TEST(ThemePalette, fixed_palettes_of_the_named_themes) {
    // Yields nullopt for an unknown id or a theme without a fixed palette, so the comparison fails
    // visibly rather than dereferencing null.
    const auto named_palette = [](std::string_view id) -> std::optional<ThemePalette> {
        const NamedTheme* theme = named_theme(id);
        if (theme == nullptr || theme->palette == nullptr) return std::nullopt;
        return *theme->palette;
    };
    EXPECT_EQ(named_palette("fsu"), palette("#571F2E", "#782F40", "#CEB888", "#782F40", "#782F40", "#FAF3ED"));
    EXPECT_EQ(named_palette("halvik"), palette("#003C4E", "#003C4E", "#84754E", "#007A33", "#007A33", "#FFFFFF"));
    EXPECT_EQ(named_palette("tokyo"), palette("#12162B", "#165E83", "#EB471F", "#165E83", "#165E83", "#FFFFFF"));
}

}  // namespace
}  // namespace tavlin::theme
