#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "theme/colour.hpp"

// The college-football teams that have a theme. The table is constant data,
// read by the Theme menu (items grouped by conference) and by the theme
// engine (a team theme's colours); any thread may read it without a lock.
namespace tavlin::theme {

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

// The first row, in table order, whose key equals `key` byte for byte;
// nullptr when none does.
const CollegeTeam* find_college_team(std::string_view key);

}  // namespace tavlin::theme
