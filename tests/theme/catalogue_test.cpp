/*
 * Tests the theme catalogue: theme_ids gives the menu list, resolve_theme turns an id into a
 * ThemeEntry whose kind says which of its holiday, team or named pointers is set, and
 * theme_palette gives an optional palette. Matching is exact, so any text not in the list, however
 * close, resolves as Default and has no palette.
 */
#include "theme/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tavlin::theme {
namespace {

// The number of themes the catalogue knows.
constexpr std::size_t CATALOGUE_SIZE = 78;

TEST(Catalogue, lists_78_ids_in_menu_order) {
    const std::vector<std::string> ids = theme_ids();
    // ASSERT, not EXPECT, so the fixed indexes read below stay in range.
    ASSERT_EQ(ids.size(), CATALOGUE_SIZE);
    // A set of the same size proves that no id appears twice.
    EXPECT_EQ(std::set<std::string>(ids.begin(), ids.end()).size(), CATALOGUE_SIZE);
    EXPECT_EQ(ids[0], "default");
    EXPECT_EQ(ids[4], "darcula");
    // Team ids fill indexes 5 to 72, 68 entries, matching the 16+18+17+16+1 college rows; with
    // default, four named themes and five holidays that makes 78.
    EXPECT_EQ(ids[5], "team-alabama");
    EXPECT_EQ(ids[72], "team-notre-dame");
    EXPECT_EQ(ids[73], "halloween");
    EXPECT_EQ(ids[77], "fourth-of-july");
}

TEST(Catalogue, resolves_every_id) {
    for (const std::string& id : theme_ids()) {
        EXPECT_TRUE(is_theme_id(id)) << id;
        const ThemeEntry entry = resolve_theme(id);
        // The default branch takes every other kind, Named here, where neither the holiday nor the
        // team pointer may be set.
        switch (entry.kind) {
            case ThemeKind::Holiday:
                ASSERT_NE(entry.holiday, nullptr);
                EXPECT_EQ(entry.holiday->key, id);
                break;
            case ThemeKind::Team:
                ASSERT_NE(entry.team, nullptr);
                // A team id is "team-" followed by the row's key, not the team's name.
                EXPECT_EQ("team-" + std::string(entry.team->key), id);
                break;
            case ThemeKind::Default:
                EXPECT_EQ(id, "default");
                break;
            default:
                EXPECT_EQ(entry.holiday, nullptr);
                EXPECT_EQ(entry.team, nullptr);
        }
    }
    for (const std::string_view id : {"fsu", "halvik", "tokyo", "darcula"}) {
        const ThemeEntry entry = resolve_theme(id);
        EXPECT_EQ(entry.kind, ThemeKind::Named) << id;
        ASSERT_NE(entry.named, nullptr) << id;
        EXPECT_EQ(entry.named->id, id);
    }
    EXPECT_EQ(resolve_theme("easter").kind, ThemeKind::Holiday);
    // Comparing pointers shows that resolve_theme hands back the table row that find_college_team
    // finds.
    EXPECT_EQ(resolve_theme("team-texas-am").team, find_college_team("texas-am"));
}

TEST(Catalogue, other_texts_behave_as_default) {
    // Covers case changes, stray spaces, a bare or doubled prefix, an unknown team key and a team
    // key without its prefix.
    for (const std::string_view id : {"", "Tokyo", "tokyo ", " tokyo", "team-", "team-Alabama", "team-nowhere",
                                      "team-team-alabama", "alabama", "Easter", "DEFAULT", "theme-fsu"}) {
        EXPECT_FALSE(is_theme_id(id)) << id;
        EXPECT_EQ(resolve_theme(id).kind, ThemeKind::Default) << id;
        EXPECT_FALSE(theme_palette(id).has_value()) << id;
    }
}

TEST(Catalogue, palette_lookup_by_id) {
    const auto palette = [](const char* deep, const char* brand, const char* secondary,
                            const char* link, const char* compound, const char* on_brand) {
        // Field order is deep, brand, secondary, link, compound, on_brand, each parsed with rgb.
        return ThemePalette{rgb(deep), rgb(brand), rgb(secondary),
                            rgb(link), rgb(compound), rgb(on_brand)};
    };
    EXPECT_EQ(theme_palette("fsu"),
              palette("#571F2E", "#782F40", "#CEB888", "#782F40", "#782F40", "#FAF3ED"));
    EXPECT_EQ(theme_palette("halvik"),
              palette("#003C4E", "#003C4E", "#84754E", "#007A33", "#007A33", "#FFFFFF"));
    EXPECT_EQ(theme_palette("tokyo"),
              palette("#12162B", "#165E83", "#EB471F", "#165E83", "#165E83", "#FFFFFF"));
    EXPECT_EQ(theme_palette("team-alabama"),
              palette("#67071E", "#A60C31", "#FFFFFF", "#A60C31", "#A60C31", "#FFFFFF"));
    // Ids that resolve fine but carry no palette: the default, a named theme and two holidays.
    for (const std::string_view id : {"default", "darcula", "halloween", "fourth-of-july"}) {
        EXPECT_FALSE(theme_palette(id).has_value()) << id;
    }
}

}  // namespace
}  // namespace tavlin::theme
