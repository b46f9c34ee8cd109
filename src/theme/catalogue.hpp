#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/colour.hpp"
#include "theme/colour_mode.hpp"
#include "theme/named_theme.hpp"
#include "theme/palette.hpp"

// The 78 theme ids and the colour source behind each: the records of the
// named themes (named_theme.hpp), the holiday records and the
// college-football teams. Ids match exactly, case and blanks included;
// every other text behaves as "default". The tables (catalogue_tables.cpp) are constant data and the
// functions pure; any thread may use them without a lock.
namespace tavlin::theme {

inline constexpr std::string_view DEFAULT_THEME = "default";
inline constexpr std::string_view TEAM_THEME_PREFIX = "team-";

// One set of a holiday's colours, by role.
struct HolidaySet {
    Rgb canvas;
    Rgb surface;
    Rgb header;
    Rgb secondary;
    Rgb link;
    Rgb focus;
    Rgb text;
};

// One holiday theme. colors[0..6] is the light set and colors[7..13] the
// dark set, each in the roles of HolidaySet; read them by role through
// light(), dark() and set().
struct HolidayFamily {
    std::string_view key;    // the theme id
    std::string_view label;  // the menu label
    std::array<Rgb, 14> colors;

    constexpr HolidaySet light() const { return set_at(0); }
    constexpr HolidaySet dark() const { return set_at(SET_SIZE); }
    constexpr HolidaySet set(ColourMode mode) const { return mode == ColourMode::Dark ? dark() : light(); }

private:
    static constexpr std::size_t SET_SIZE = 7;
    constexpr HolidaySet set_at(std::size_t first) const {
        const Rgb* c = &colors[first];
        return {c[0], c[1], c[2], c[3], c[4], c[5], c[6]};
    }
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

// Default stands for "default" and for every text outside the catalogue;
// Named for the other four base themes.
enum class ThemeKind : std::uint8_t { Default, Named, Holiday, Team };

// What a theme id stands for. `named` is set for Default (the record of
// "default") and Named, `holiday` for Holiday, `team` for Team.
struct ThemeEntry {
    ThemeKind kind = ThemeKind::Default;
    const HolidayFamily* holiday = nullptr;
    const CollegeTeam* team = nullptr;
    const NamedTheme* named = nullptr;
};

// Any text outside the catalogue resolves as "default" does.
ThemeEntry resolve_theme(std::string_view id);

// True for the ids of the catalogue (78 of them), "default" included.
bool is_theme_id(std::string_view id);

// The catalogue's ids in menu order: the named themes, the teams in table
// order, the holidays.
std::vector<std::string> theme_ids();

// The holiday record whose key equals the id byte for byte, or nullptr.
const HolidayFamily* holiday_family(std::string_view id);

// The first row, in table order, whose key equals `key` byte for byte;
// nullptr when none does.
const CollegeTeam* find_college_team(std::string_view key);

// The palette derived from a team's colours.
ThemePalette college_palette(const CollegeTeam& team);

// The palette behind the named themes that have one (fsu, halvik, tokyo)
// and the team themes; none for "default", "darcula", the holidays and ids
// outside the catalogue.
std::optional<ThemePalette> theme_palette(std::string_view id);

}  // namespace tavlin::theme
