/*
 * Tests the COLLEGE_TEAMS table, its CONFERENCES order and find_college_team. Rows must run
 * conference by conference in CONFERENCES order, keys and names must be unique, keys must be
 * lower-case words joined by single hyphens, and lookup matches a key exactly and returns the
 * row's own address.
 */
#include "theme/catalogue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace tavlin::theme {
namespace {

TEST(CollegeTeams, rows_are_grouped_by_conference_in_menu_order) {
    // The counts add to 68 rows.
    const std::map<std::string_view, std::size_t> expected_counts = {
        {"SEC", 16}, {"Big Ten", 18}, {"ACC", 17}, {"Big 12", 16}, {"Independent", 1},
    };
    std::map<std::string_view, std::size_t> counts;
    // The conference index only moves forward, so a row whose conference came earlier drives it
    // past the end and the ASSERT fails.
    std::size_t conference = 0;
    for (const CollegeTeam& team : COLLEGE_TEAMS) {
        // A row never goes back to an earlier conference.
        while (conference < CONFERENCES.size() && CONFERENCES[conference] != team.conference) {
            ++conference;
        }
        ASSERT_LT(conference, CONFERENCES.size()) << team.key;
        ++counts[team.conference];
    }
    EXPECT_EQ(counts, expected_counts);
    EXPECT_EQ(COLLEGE_TEAMS.front().key, "alabama");
    // SEC, Big Ten and ACC fill rows 0 to 50, Big 12 rows 51 to 66, so west-virginia is the last
    // Big 12 row and row 67 is the one Independent.
    EXPECT_EQ(COLLEGE_TEAMS[66].key, "west-virginia");
    EXPECT_EQ(COLLEGE_TEAMS[66].conference, "Big 12");
    EXPECT_EQ(COLLEGE_TEAMS.back().key, "notre-dame");
}

TEST(CollegeTeams, nine_rows_carry_an_accent) {
    std::vector<std::string_view> with_accent;
    for (const CollegeTeam& team : COLLEGE_TEAMS) {
        // accent is optional; the keys are collected in table order, so the expected list must
        // follow that order too.
        if (team.accent) with_accent.push_back(team.key);
    }
    const std::vector<std::string_view> expected = {
        "missouri", "tennessee", "illinois", "ucla", "clemson",
        "miami", "north-carolina", "syracuse", "oklahoma-state",
    };
    EXPECT_EQ(with_accent, expected);
}

TEST(CollegeTeams, keys_and_names_are_unique_and_well_formed) {
    std::set<std::string_view> keys;
    std::set<std::string_view> names;
    std::set<std::string> labels;
    for (const CollegeTeam& team : COLLEGE_TEAMS) {
        EXPECT_TRUE(keys.insert(team.key).second) << team.key;
        EXPECT_TRUE(names.insert(team.name).second) << team.name;
        // Name plus nickname, as in "Texas A&M (Aggies)"; since names are already unique, the set
        // must hold one label per row.
        labels.insert(std::string(team.name) + " (" + std::string(team.nickname) + ")");
        const bool lower_hyphenated =
            std::all_of(team.key.begin(), team.key.end(), [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; });
        // Rejects leading, trailing or doubled hyphens as well as any character other than a-z and
        // '-'.
        EXPECT_TRUE(lower_hyphenated && team.key.front() != '-' && team.key.back() != '-' &&
                    team.key.find("--") == std::string_view::npos)
            << team.key;
    }
    EXPECT_EQ(labels.size(), COLLEGE_TEAM_COUNT);
    EXPECT_TRUE(labels.contains("Texas A&M (Aggies)"));
}

TEST(CollegeTeams, finds_rows_by_exact_key) {
    const CollegeTeam* texas_am = find_college_team("texas-am");
    ASSERT_NE(texas_am, nullptr);
    // Row 14 falls inside the SEC block.
    EXPECT_EQ(texas_am, &COLLEGE_TEAMS[14]);
    EXPECT_EQ(texas_am->name, "Texas A&M");
    // Case, underscore, empty text, spaces and the "team-" prefix all miss.
    for (const std::string_view miss : {"Texas-Am", "texas_am", "", " texas-am", "texas-am ", "team-texas-am"}) {
        EXPECT_EQ(find_college_team(miss), nullptr) << miss;
    }
    for (const CollegeTeam& team : COLLEGE_TEAMS) {
        // Every key must lead back to its own row, not to an equal copy.
        EXPECT_EQ(find_college_team(team.key), &team) << team.key;
    }
}

TEST(CollegeTeams, colours_match_the_table) {
    const CollegeTeam* missouri = find_college_team("missouri");
    ASSERT_NE(missouri, nullptr);
    EXPECT_EQ(missouri->primary, rgb("#F1B82D"));
    EXPECT_EQ(missouri->secondary, rgb("#000000"));
    // missouri is one of the nine rows with an accent; notre-dame below has none.
    EXPECT_EQ(missouri->accent, rgb("#8A6508"));
    const CollegeTeam* notre_dame = find_college_team("notre-dame");
    ASSERT_NE(notre_dame, nullptr);
    EXPECT_EQ(notre_dame->primary, rgb("#0C2340"));
    EXPECT_EQ(notre_dame->secondary, rgb("#AE9142"));
    EXPECT_FALSE(notre_dame->accent.has_value());
}

}  // namespace
}  // namespace tavlin::theme
