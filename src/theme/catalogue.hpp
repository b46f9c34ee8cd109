#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/colour.hpp"

// The 78 theme ids and the colour source behind each: the palettes of the
// named themes, the holiday records and the college-football teams. Ids
// match exactly, case and blanks included; every other text behaves as
// "default". The tables (catalogue_tables.cpp) are constant data and the
// functions pure; any thread may use them without a lock.
namespace tavlin::theme {

inline constexpr std::string_view DEFAULT_THEME = "default";
inline constexpr std::string_view TEAM_THEME_PREFIX = "team-";
inline constexpr std::size_t THEME_COUNT = 78;

struct NamedTheme {
    std::string_view id;
    std::string_view label;  // the menu label
};

// "default" and the four named themes, in menu order.
inline constexpr std::array<NamedTheme, 5> NAMED_THEMES = {{
    {"default", "Default"},
    {"fsu", "FSU Garnet & Gold"},
    {"halvik", "Halvik Services"},
    {"tokyo", "Tokyo (Day / Night)"},
    {"darcula", "Darcula"},
}};

// Six colours from which a theme's light variant, its Slack sheet and its
// title bar are derived.
struct ThemePalette {
    Rgb deep;       // the darkest colour of the theme
    Rgb brand;      // the main colour
    Rgb secondary;  // the second colour
    Rgb link;       // a link colour readable on white
    Rgb compound;   // compound-brand, accessible-stroke and focus colour
    Rgb on_brand;   // text on brand
    bool operator==(const ThemePalette&) const = default;
};

extern const ThemePalette FSU_PALETTE;
extern const ThemePalette HALVIK_PALETTE;
extern const ThemePalette TOKYO_PALETTE;

// One holiday theme. colors[0..6] is the light set and colors[7..13] the
// dark set, each in the roles canvas, surface, header, secondary, link,
// focus, text.
struct HolidayFamily {
    std::string_view key;    // the theme id
    std::string_view label;  // the menu label
    std::array<Rgb, 14> colors;
};

// In menu order.
extern const std::array<HolidayFamily, 5> HOLIDAY_FAMILIES;

// A college-football team that has a theme. The Theme menu groups the
// items by conference; the theme engine reads the colours.
struct CollegeTeam {
    std::string_view key;         // lower-case words joined by hyphens; theme id "team-" + key
    std::string_view name;        // the school, first part of the menu label "{} ({})"
    std::string_view nickname;    // the team, the bracketed part of the menu label
    std::string_view conference;  // one of CONFERENCES
    Rgb primary;
    Rgb secondary;
    std::optional<Rgb> accent;
};

inline constexpr std::size_t COLLEGE_TEAM_COUNT = 68;

// In menu order: grouped by conference in CONFERENCES order.
extern const std::array<CollegeTeam, COLLEGE_TEAM_COUNT> COLLEGE_TEAMS;

inline constexpr std::array<std::string_view, 5> CONFERENCES = {
    "SEC", "Big Ten", "ACC", "Big 12", "Independent",
};

enum class ThemeKind : std::uint8_t { Default, Fsu, Halvik, Tokyo, Darcula, Holiday, Team };

// What a theme id stands for. `holiday` is set for Holiday, `team` for Team.
struct ThemeEntry {
    ThemeKind kind = ThemeKind::Default;
    const HolidayFamily* holiday = nullptr;
    const CollegeTeam* team = nullptr;
};

// Any text outside the catalogue resolves to ThemeKind::Default.
ThemeEntry resolve_theme(std::string_view id);

// True for the 78 ids of the catalogue, "default" included.
bool is_theme_id(std::string_view id);

// The 78 ids in menu order: the named themes, the teams in table order,
// the holidays.
std::vector<std::string> theme_ids();

// The holiday record whose key equals the id byte for byte, or nullptr.
const HolidayFamily* holiday_family(std::string_view id);

// The first row, in table order, whose key equals `key` byte for byte;
// nullptr when none does.
const CollegeTeam* find_college_team(std::string_view key);

// The palette derived from a team's colours.
ThemePalette college_palette(const CollegeTeam& team);

// The palette behind fsu, halvik, tokyo and the team themes; none for
// "default", "darcula", the holidays and ids outside the catalogue.
std::optional<ThemePalette> theme_palette(std::string_view id);

}  // namespace tavlin::theme
