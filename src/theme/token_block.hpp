#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "theme/token_names.hpp"
#include "theme/token_recipe.hpp"

namespace tavlin::theme {

// One Teams design token: its custom-property name (one of TOKEN_NAMES) and
// its value exactly as written into a sheet.
struct ColorToken {
    std::string_view name;
    std::string value;
};

// Appends the token block: ":root,*{", a line feed, one
// "name:value!important;" line per token, then "}" and a line feed. Keeps
// whatever `text` already holds in front. Any thread.
void push_tokens(std::string& text, std::span<const ColorToken> tokens);

// The token list that a recipe table gives for a sheet's colours, with the
// names of TOKEN_NAMES in their order. Any thread.
template <typename Source, std::size_t N>
std::vector<ColorToken> build_tokens(const std::array<TokenRecipe<Source>, TOKEN_COUNT>& recipes,
                                     const std::array<Rgb, N>& colours) {
    std::vector<ColorToken> tokens;
    tokens.reserve(TOKEN_COUNT);
    for (std::size_t i = 0; i < TOKEN_COUNT; ++i) {
        tokens.push_back({TOKEN_NAMES[i], token_value(recipes[i], colours)});
    }
    return tokens;
}

}  // namespace tavlin::theme
