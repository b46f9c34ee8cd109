/*
 * Tests LabelPattern. parse accepts patterns made of label characters and '*', and refuses empty
 * text. matches compares the whole label, case-sensitively, and each star stands for any run of
 * characters, including none. The pattern helper unwraps a parse that each case expects to
 * succeed.
 */
#include "manifest/label_pattern.hpp"

#include <string>

#include <gtest/gtest.h>

namespace tavlin::manifest {
namespace {

LabelPattern pattern(std::string_view text) {
    auto parsed = LabelPattern::parse(text);
    EXPECT_TRUE(parsed) << text;
    return std::move(parsed).value();
}

struct MatchCase {
    const char* pattern;
    const char* label;
    bool matches;
};

TEST(LabelPattern, matches_whole_labels_with_star_as_any_run) {
    // Matching is anchored at both ends, so a prefix pattern never matches a label that only
    // contains the prefix further in. That is what keeps each popup family to its own pattern.
    const MatchCase cases[] = {
        {"main", "main", true},
        {"main", "Main", false},
        {"main", "main-2", false},
        {"main", "pane-main", false},
        {"main", "", false},
        {"popup-*", "popup-1", true},
        {"popup-*", "popup-12345", true},
        {"popup-*", "popup-", true},
        {"popup-*", "popup", false},
        {"popup-*", "Popup-1", false},
        // Popups of Slack and Muse carry their own prefix and are matched
        // only by their own patterns.
        {"popup-*", "slack-popup-1", false},
        {"popup-*", "muse-popup-1", false},
        {"slack-popup-*", "slack-popup-1", true},
        {"muse-popup-*", "muse-popup-7", true},
        {"muse-popup-*", "popup-7", false},
        {"*", "", true},
        {"*", "anything", true},
        {"a*b*c", "abc", true},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*-popup-*", "slack-popup-3", true},
        {"**", "x", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pattern(c.pattern).matches(c.label), c.matches) << c.pattern << " vs \"" << c.label << '"';
    }
}

TEST(LabelPattern, matches_long_hostile_labels_without_blowing_up) {
    // A label of 100006 bytes and a three-star pattern that cannot match 5000 letters must both
    // finish; the second fails because no b exists.
    const std::string long_label = "popup-" + std::string(100000, 'a');
    EXPECT_TRUE(pattern("popup-*").matches(long_label));
    EXPECT_FALSE(pattern("*a*a*a*b").matches(std::string(5000, 'a')));
}

TEST(LabelPattern, refuses_empty_patterns_and_foreign_characters) {
    // Parsing refuses spaces, other wildcard or class syntax, a trailing newline, slashes and
    // non-ASCII letters. Nothing is left for matches to read loosely.
    for (const char* text : {"", "pop up", "popup?", "popup-[0-9]", "main\n", "main/x", "é"}) {
        EXPECT_FALSE(LabelPattern::parse(text)) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace tavlin::manifest
