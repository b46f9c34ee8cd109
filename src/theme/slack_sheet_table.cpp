/*
 * Fills the tables that slack_sheet_text walks in array order: the selector list opening the
 * variable rule, nineteen variables each bound to one sheet colour, and seven rule patterns with
 * the colours for their "{}" slots.
 */
#include "theme/slack_sheet_table.hpp"

namespace tavlin::theme {

namespace {
using enum SlackColour;
}  // namespace

// The opening "{" here is closed by the "}\n" that slack_sheet_text writes after the variables.
const std::string_view SLACK_SHEET_HEAD = "*, :root, body, .p-client_container, .p-client_workspace, .p-view_contents{";

// Several variables share one colour. The inverted pair swaps Foreground and Background, and both
// min_solid and the inset shadow take Sidebar.
const std::array<SlackVariable, 19> SLACK_VARIABLES = {{
    {"--sk_primary_background", Background},
    {"--sk_primary_foreground", Foreground},
    {"--sk_highlight", Highlight},
    {"--sk_highlight_hover", Highlight},
    {"--sk_highlight_accent", Highlight},
    {"--sk_secondary_highlight", Highlight},
    {"--sk_inset_shadow", Sidebar},
    {"--sk_inverted_background", Foreground},
    {"--sk_inverted_foreground", Background},
    {"--sk_foreground_min", Foreground},
    {"--sk_foreground_min_solid", Sidebar},
    {"--sk_foreground_low", Low},
    {"--sk_foreground_low_solid", Low},
    {"--sk_foreground_med", Medium},
    {"--sk_foreground_med_solid", Medium},
    {"--sk_foreground_high", Foreground},
    {"--sk_foreground_high_solid", Foreground},
    {"--sk_foreground_max", Foreground},
    {"--sk_foreground_max_solid", Foreground},
}};

// Rules with a single slot repeat its colour in the second entry, which append_rule never reaches.
const std::array<SlackRule, 7> SLACK_RULES = {{
    {".p-top_nav{background-color:{}!important;color:{}!important}\n", {Header, HeaderText}},
    {".p-channel_sidebar{background-color:{}!important}\n", {Sidebar, Sidebar}},
    {".c-message_kit a,.p-rich_text_section a{color:{}!important}\n", {Link, Link}},
    {".p-view_header{background-color:{}!important;color:{}!important}\n", {Background, Foreground}},
    {".p-message_input{background-color:{}!important}\n", {Sidebar, Sidebar}},
    {".c-mention_badge{background-color:{}!important;color:{}!important}\n", {Highlight, BadgeText}},
    {".p-channel_sidebar__channel--selected{background-color:{}!important;color:{}!important}\n",
     {Highlight, BadgeText}},
}};

}  // namespace tavlin::theme
