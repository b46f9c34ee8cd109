#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// The texts of the Slack colour sheet: its head, the Slack colour variables
// it overrides and the rule templates after them.
namespace tavlin::theme {

// The colours a sheet writes: the nine sheet colours and the badge text.
enum class SlackColour : std::uint8_t {
    Background, Foreground, Sidebar, Header, HeaderText, Highlight, Link, Medium, Low, BadgeText,
};

// Precedes the declarations; 75 bytes, no line break.
extern const std::string_view SLACK_SHEET_HEAD;

struct SlackVariable {
    std::string_view name;
    SlackColour colour;
};

// Written "{name}:{r}, {g}, {b}!important;" with nothing between them.
extern const std::array<SlackVariable, 19> SLACK_VARIABLES;

struct SlackRule {
    // Each "{}" takes one colour, written "#RRGGBB"; ends with a line feed.
    std::string_view pattern;
    std::array<SlackColour, 2> colours;  // the second is unused when the pattern has one slot
};

extern const std::array<SlackRule, 7> SLACK_RULES;

}  // namespace tavlin::theme
