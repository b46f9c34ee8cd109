/*
 * Finds a college team by key with a linear scan of the constant table, returning a pointer into
 * that table.
 */
#include "theme/college_teams.hpp"

#include <algorithm>

namespace tavlin::theme {

const CollegeTeam* find_college_team(std::string_view key) {
    const auto found = std::find_if(COLLEGE_TEAMS.begin(), COLLEGE_TEAMS.end(),
                                    [key](const CollegeTeam& team) { return team.key == key; });
    return found == COLLEGE_TEAMS.end() ? nullptr : &*found;
}

}  // namespace tavlin::theme
