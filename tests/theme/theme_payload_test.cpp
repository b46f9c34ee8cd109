/*
 * Tests theme_css_json, which answers any id with a JSON object holding a light and a dark CSS
 * sheet. It also pins how those sheets are assembled: a light variant from a palette and neutral
 * ramp, and a dark variant from a deep and an accent colour. Per-theme fixed blocks or rule tails
 * are appended after the variant. The default theme and any text outside the catalogue give the
 * empty payload. Byte sizes are pinned per family, so any change to the tables or texts shows up
 * here.
 */
#include "theme/theme_payload.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "theme/catalogue.hpp"
#include "theme/named_sheets.hpp"
#include "theme/named_theme.hpp"
#include "theme/variant_sheets.hpp"

namespace tavlin::theme {
namespace {

// The number of themes the catalogue knows.
constexpr std::size_t CATALOGUE_SIZE = 78;

// The two sheets read back from one payload.
struct Sheets {
    std::string light;
    std::string dark;
};

// Reads a payload back, insisting on exactly the members light then dark,
// both strings.
Sheets parse_payload(const std::string& payload) {
    // ordered_json keeps members in document order, which the key check below needs. Plain
    // nlohmann::json would sort the keys and report dark before light.
    const auto json = nlohmann::ordered_json::parse(payload);
    EXPECT_TRUE(json.is_object());
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) {
        keys.push_back(key);
        EXPECT_TRUE(value.is_string()) << key;
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"light", "dark"}));
    // at() throws on a missing member, and get<std::string> throws on a non-string, so a malformed
    // payload stops the test here.
    return {json.at("light").get<std::string>(), json.at("dark").get<std::string>()};
}

Sheets sheets_of(std::string_view id) {
    return parse_payload(theme_css_json(id));
}

// For example, key "alabama" gives the id TEAM_THEME_PREFIX + "alabama".
std::string team_id(const CollegeTeam& team) {
    return std::string(TEAM_THEME_PREFIX) + std::string(team.key);
}

// The empty payload is 22 bytes, the size pinned for "default" below.
const std::string EMPTY_PAYLOAD = R"({"light":"","dark":""})";

// Only "default" may give empty sheets. Every other light sheet opens with the ":root,*{" rule.
TEST(ThemePayload, every_theme_gives_a_light_and_a_dark_sheet) {
    const auto ids = theme_ids();
    ASSERT_EQ(ids.size(), CATALOGUE_SIZE);
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        const Sheets sheets = sheets_of(id);
        if (id == "default") {
            EXPECT_TRUE(sheets.light.empty());
            EXPECT_TRUE(sheets.dark.empty());
        } else {
            EXPECT_TRUE(sheets.light.starts_with(":root,*{\n"));
            EXPECT_FALSE(sheets.dark.empty());
        }
    }
}

// A payload is longer than its two sheets because of the JSON framing and escaped characters. For
// fsu, 8029 + 8031 = 16060 bytes of sheet text become 16564 bytes of payload.
TEST(ThemePayload, payloads_have_their_known_sizes) {
    struct Case {
        std::string id;
        std::size_t payload;
        std::size_t light;
        std::size_t dark;
    };
    std::vector<Case> cases{
        {"fsu", 16564, 8029, 8031},
        {"halvik", 17691, 8293, 8873},
        {"tokyo", 17566, 8140, 8903},
        {"darcula", 23006, 11179, 11179},
        {"default", 22, 0, 0},
    };
    // All holidays share one set of sizes, as do all college teams. With the five named themes,
    // the assert checks that these groups cover all 78 ids.
    for (const HolidayFamily& family : HOLIDAY_FAMILIES) {
        cases.push_back({std::string(family.key), 17351, 8241, 8587});
    }
    for (const CollegeTeam& team : COLLEGE_TEAMS) {
        cases.push_back({team_id(team), 16560, 8029, 8029});
    }
    ASSERT_EQ(cases.size(), CATALOGUE_SIZE);
    for (const Case& c : cases) {
        const std::string payload = theme_css_json(c.id);
        const Sheets sheets = parse_payload(payload);
        EXPECT_EQ(payload.size(), c.payload) << c.id;
        EXPECT_EQ(sheets.light.size(), c.light) << c.id;
        EXPECT_EQ(sheets.dark.size(), c.dark) << c.id;
    }
}

TEST(ThemePayload, fixed_blocks_have_their_known_sizes) {
    // The fsu dark sheet opens with this 5721-byte block (see fsu_sheets).
    EXPECT_EQ(fixed_dark_block(*named_theme("fsu")->fixed_dark).size(), 5721u);
}

// Near-misses by case, trailing space, a bare prefix, an extra suffix or a lone quote all fall
// outside the catalogue. The quote case also shows that an odd id cannot break the JSON text.
TEST(ThemePayload, default_and_every_text_outside_the_catalogue_give_empty_sheets) {
    for (const char* id : {"default", "", "team-", "team-Alabama", "team-alabama ", "Tokyo",
                           "tokyo ", "fsu ", "fsux", "Easter", "easter ", "DARCULA", "\"",
                           "team-no-such-team"}) {
        EXPECT_EQ(theme_css_json(id), EMPTY_PAYLOAD) << '"' << id << '"';
    }
}

// The fsu header and app-bar rules, shared by the two fsu tests below.
const std::string FSU_HEADER_RULES =
    "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"]{\n"
    "background-color:#2E0F18!important;color:#FAF3ED!important;\n"
    "border-bottom:3px solid #CEB888!important;}\n"
    "[data-tid=\"app-bar\"],[data-tid=\"app-layout-area--app-bar\"]{\n"
    "background-color:#22060E!important;}\n";

// The darcula dark variant, then its fixed block, whose declarations come
// later and so win over the variant's.
TEST(ThemePayload, darcula_carries_one_sheet_for_both_modes) {
    // darcula answers the same sheet for both modes.
    const Sheets sheets = sheets_of("darcula");
    EXPECT_EQ(sheets.light, sheets.dark);
    const std::string variant = build_dark_variant(rgb("#3C3F41"), rgb("#CC7832"));
    ASSERT_TRUE(sheets.light.starts_with(variant));
    // 11179 − 3150 leaves 8029 bytes for the variant. That is the same size as every team's dark
    // sheet, which is a dark variant alone.
    const std::string block = sheets.light.substr(variant.size());
    EXPECT_EQ(block.size(), 3150u);
    EXPECT_TRUE(variant.starts_with(":root,*{\n--colorNeutralBackground1:#212324!important;\n"));
    EXPECT_TRUE(block.starts_with(":root,*{\n--colorNeutralBackground1:#2B2B2B!important;\n"));
    EXPECT_TRUE(block.ends_with(
        "--colorPaletteGreenBorderActive:#6A8759!important;}\n"
        "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"]{\n"
        "background-color:#313335!important;}\n"
        "[data-tid=\"app-bar\"],[data-tid=\"app-layout-area--app-bar\"]{\n"
        "background-color:#2B2B2B!important;}\n"));
}

TEST(ThemePayload, fsu_sheets) {
    // In the raw payload, the dark sheet begins with two escaped line feeds before its first rule.
    const std::string payload = theme_css_json("fsu");
    EXPECT_NE(payload.find(R"(,"dark":"\n\n:root,*{\n--colorNeutralBackground1:#2E0F18!important;)"),
              std::string::npos);
    const Sheets sheets = parse_payload(payload);
    // The fixed block, then the purple palette of #782F40 and the purple hunt.
    ASSERT_GT(sheets.dark.size(), 5721u);
    EXPECT_TRUE(sheets.dark.substr(0, 5721).ends_with(FSU_HEADER_RULES));
    EXPECT_TRUE(sheets.dark.substr(5721).starts_with(
        ":root,*{--colorPalettePurpleBackground1:#EBE0E2!important;"));
    EXPECT_NE(sheets.dark.find("--colorPaletteCommunicationForeground:#884857!important;"),
              std::string::npos);
    EXPECT_NE(sheets.dark.find("[data-tid*=\"chat\"][data-is-mine=\"true\"]{\n"
                               "background-color:#8F6658!important;}\n"),
              std::string::npos);
    // The light variant alone, from the fsu palette and ramp.
    const ThemePalette palette{rgb("#571F2E"), rgb("#782F40"), rgb("#CEB888"),
                               rgb("#782F40"), rgb("#782F40"), rgb("#FAF3ED")};
    const NeutralRamp ramp{rgb("#FFFFFF"), rgb("#FFFFFF"), rgb("#2B1218"), rgb("#571F2E"),
                           rgb("#86573F"), rgb("#A98A76"), rgb("#B99F8D"), rgb("#571F2E")};
    EXPECT_EQ(sheets.light, build_light_variant(palette, ramp));
}

TEST(ThemePayload, fsu_dark_block_ends_with_the_fsu_header_rules) {
    // Only the header rules follow the block's closing :root brace.
    EXPECT_TRUE(fixed_dark_block(*named_theme("fsu")->fixed_dark).ends_with("--colorShadowKey:#0000008C!important;\n}\n" +
                                           FSU_HEADER_RULES));
}

TEST(ThemePayload, halvik_and_tokyo_end_with_their_fixed_rules) {
    // The light sheet's end (after the end of the purple hunt, its fixed
    // rules), the dark variant the dark sheet starts with, and its end.
    struct Case {
        const char* id;
        const char* light_end;
        const char* dark_deep;
        const char* dark_accent;
        const char* dark_end;
    };
    // halvik's dark accent #84754E equals its palette secondary. tokyo's #FF2E88 does not match
    // its palette secondary #EB471F, so the dark accent is set per theme.
    const Case cases[] = {
        {"halvik",
         "--colorPaletteCommunicationBorder:#84754E!important;}\n"
         ":root,*{\n"
         "--colorNeutralForeground2:#757575!important;\n"
         "--colorPaletteRedBackground3:#C02B0A!important;\n"
         "--colorPaletteRedForeground3:#C02B0A!important;\n"
         "--colorPaletteRedBorderActive:#C02B0A!important;}\n"
         "*::-webkit-scrollbar-thumb{background-color:#81AD68!important;}\n",
         "#003C4E", "#84754E",
         "--colorBrandForegroundLink:#3A9861!important;\n"
         "--colorBrandForegroundLinkHover:#58A779!important;\n"
         "--colorBrandForegroundLinkPressed:#3A9861!important;\n"
         "--colorBrandForegroundLinkSelected:#3A9861!important;}\n"
         "*::-webkit-scrollbar-thumb{background-color:#5D7D4B!important;}\n"},
        {"tokyo",
         "--colorPaletteCommunicationBorder:#EB471F!important;}\n"
         ":root,*{\n"
         "--colorBrandBackgroundSelected:#EB471F!important;\n"
         "--colorSubtleBackgroundSelected:#FADCD3!important;}\n",
         "#12162B", "#FF2E88",
         "--colorBrandForeground1:#22D3EE!important;\n"
         "--colorBrandForegroundLink:#22D3EE!important;\n"
         "--colorBrandForegroundLinkHover:#43DAF1!important;\n"
         "--colorBrandForegroundLinkPressed:#22D3EE!important;\n"
         "--colorBrandForegroundLinkSelected:#22D3EE!important;\n"
         "--colorStrokeFocus2:#22D3EE!important;\n"
         "--colorNeutralStrokeAccessible:#22D3EE!important;\n"
         "--colorSubtleBackgroundSelected:#73153D!important;}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const Sheets sheets = sheets_of(c.id);
        EXPECT_TRUE(sheets.light.ends_with(c.light_end));
        EXPECT_TRUE(sheets.dark.starts_with(build_dark_variant(rgb(c.dark_deep), rgb(c.dark_accent))));
        EXPECT_TRUE(sheets.dark.ends_with(c.dark_end));
    }
}

TEST(ThemePayload, holiday_sheets_take_their_record_colours) {
    const Sheets sheets = sheets_of("halloween");
    // The ramp opens with #FFF8F0, which is colour 0 of the halloween record.
    const ThemePalette palette{rgb("#171020"), rgb("#241612"), rgb("#D95D06"),
                               rgb("#7A4FA3"), rgb("#D95D06"), WHITE};
    const NeutralRamp ramp{rgb("#FFF8F0"), rgb("#FFEEDD"), rgb("#2B1A12"), rgb("#493931"),
                           rgb("#776A62"), rgb("#A2968E"), rgb("#BBB1A9"), rgb("#201310")};
    // The light variant is 8029 bytes, and this appended focus-stroke block is 212, which gives
    // halloween's pinned light size of 8241.
    EXPECT_EQ(sheets.light, build_light_variant(palette, ramp) +
                                ":root,*{\n"
                                "--colorStrokeFocus2:#E85D04!important;\n"
                                "--colorNeutralStrokeAccessible:#E85D04!important;\n"
                                "--colorNeutralStrokeAccessibleHover:#CC5204!important;\n"
                                "--colorNeutralStrokeAccessibleSelected:#E85D04!important;}\n");
    // The dark accent #FF7518 differs from the palette's secondary #D95D06.
    EXPECT_EQ(sheets.dark, build_dark_variant(rgb("#171020"), rgb("#FF7518")) +
                               "[data-tid=\"app-header\"],[data-tid=\"app-layout-area--header\"]{\n"
                               "background-color:#1E1030!important;}\n"
                               ":root,*{\n"
                               "--colorBrandForeground1:#9BC53D!important;\n"
                               "--colorBrandForegroundLink:#9BC53D!important;\n"
                               "--colorBrandForegroundLinkHover:#AACE5A!important;\n"
                               "--colorBrandForegroundLinkPressed:#9BC53D!important;\n"
                               "--colorBrandForegroundLinkSelected:#9BC53D!important;\n"
                               "--colorStrokeFocus2:#FFB347!important;\n"
                               "--colorNeutralStrokeAccessible:#FFB347!important;\n"
                               "--colorNeutralStrokeAccessibleHover:#FFBE63!important;\n"
                               "--colorNeutralStrokeAccessibleSelected:#D9983C!important;}\n");
}

TEST(ThemePayload, easter_header_text_stays_white) {
    // best_text_on would choose black on easter's #7C6BB3, yet the sheet writes white header text.
    // The header text colour is therefore not taken from best_text_on.
    EXPECT_EQ(best_text_on(rgb("#7C6BB3")), BLACK);
    const std::string header = "background-color:#7C6BB3!important;color:#FFFFFF!important;\n";
    EXPECT_NE(sheets_of("easter").light.find(header), std::string::npos);
    for (const char* id : {"halloween", "thanksgiving", "christmas", "fourth-of-july"}) {
        const Sheets sheets = sheets_of(id);
        EXPECT_NE(sheets.light.find("!important;color:#FFFFFF!important;\n"), std::string::npos)
            << id;
    }
}

// Each team's light sheet is the variant from college_palette and the given ramp, with no tail.
// The dark sheet is the dark variant alone.
TEST(ThemePayload, team_sheets_from_the_team_colours) {
    struct Case {
        const char* key;
        NeutralRamp ramp;
        const char* deep;
    };
    for (const Case& c : {
             Case{"alabama",
                  {rgb("#FAF0F3"), rgb("#FFFFFF"), rgb("#A60C31"), rgb("#A60C31"),
                   rgb("#7D0925"), rgb("#C56179"), rgb("#D792A2"), rgb("#950B2C")},
                  "#67071E"},
             Case{"missouri",
                  {rgb("#F8F6F0"), rgb("#FFFFFF"), rgb("#6A4E06"), rgb("#8A6508"),
                   rgb("#684C06"), rgb("#B39B5E"), rgb("#CABA90"), rgb("#7C5B07")},
                  "#563F05"},
         }) {
        SCOPED_TRACE(c.key);
        const CollegeTeam* team = find_college_team(c.key);
        ASSERT_NE(team, nullptr);
        const Sheets sheets = sheets_of(team_id(*team));
        EXPECT_EQ(sheets.light, build_light_variant(college_palette(*team), c.ramp));
        // The dark accent is the team record's own secondary colour.
        EXPECT_EQ(sheets.dark, build_dark_variant(rgb(c.deep), team->secondary));
    }
}

}  // namespace
}  // namespace tavlin::theme
