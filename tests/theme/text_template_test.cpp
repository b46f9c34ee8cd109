/*
 * Tests append_filled, which appends a template to a string while filling named {slot}s from a
 * map, and text_lines, which removes one opening line feed.
 */
#include "theme/text_template.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace tavlin::theme {
namespace {

// {B}, the empty {} and the brace before the newline are kept as written. {colour} and {first_2}
// are replaced. The result goes after the existing "x".
TEST(AppendFilled, fills_named_slots_and_keeps_rule_braces) {
    std::string text = "x";
    append_filled(text, "a{B}{\n{colour}!important;{first_2}}{background:{}{colour}",
                  {{"colour", "#010203"}, {"first_2", "v"}});
    EXPECT_EQ(text, "xa{B}{\n#010203!important;v}{background:{}#010203");
}

// A slot whose name is missing from the map throws std::logic_error instead of staying in the
// text.
TEST(AppendFilled, slot_without_a_value_is_a_program_fault) {
    std::string text;
    EXPECT_THROW(append_filled(text, "{missing}", {{"colour", "#000000"}}), std::logic_error);
}

TEST(TextLines, drops_only_the_opening_line_feed) {
    EXPECT_EQ(text_lines("\nline\n"), "line\n");
    EXPECT_EQ(text_lines("line\n"), "line\n");
}

}  // namespace
}  // namespace tavlin::theme
