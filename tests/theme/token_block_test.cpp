/*
 * Checks how push_tokens appends a `:root,*{` block to a string, with one `name:value!important;`
 * line per token, for an empty list, after existing text, and for a built dark token set.
 */
#include "theme/variant_sheets.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlin::theme {
namespace {

TEST(PushTokens, empty_list_gives_the_empty_block) {
    std::string text;
    push_tokens(text, {});
    EXPECT_EQ(text, ":root,*{\n}\n");
    // The opening line is nine characters and the closing brace with its newline is two, which
    // makes eleven.
    EXPECT_EQ(text.size(), 11u);
}

TEST(PushTokens, appends_after_existing_text_one_line_per_token) {
    std::string text = "before";
    const std::vector<ColorToken> tokens{{"--a", "#010203"}, {"--b", "transparent"}};
    push_tokens(text, tokens);
    EXPECT_EQ(text, "before:root,*{\n--a:#010203!important;\n--b:transparent!important;\n}\n");
}

TEST(PushTokens, first_line_of_a_dark_block) {
    const Rgb background = rgb("#3C3F41");
    std::string text;
    push_tokens(text, build_dark_tokens(background, tint(background, 0.18), rgb("#CC7832")));
    EXPECT_TRUE(text.starts_with(":root,*{\n--colorNeutralBackground1:#212324!important;\n"));
}

}  // namespace
}  // namespace tavlin::theme
