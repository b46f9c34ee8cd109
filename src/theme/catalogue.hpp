#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "theme/college_teams.hpp"
#include "theme/theme_palette.hpp"

// The 78 theme ids and what each one stands for. Ids match exactly, case
// and blanks included; every other text behaves as "default". Pure
// functions of constant data; any thread may call them.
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

// The palette behind fsu, halvik, tokyo and the team themes; none for
// "default", "darcula", the holidays and ids outside the catalogue.
std::optional<ThemePalette> theme_palette(std::string_view id);

}  // namespace tavlin::theme
