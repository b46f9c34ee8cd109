#pragma once

#include <array>
#include <cstdint>

#include "theme/token_names.hpp"
#include "theme/token_recipe.hpp"

namespace tavlin::theme {

// The colours a dark token list is made from, in the order of the colour
// array handed to token_value.
enum class DarkColour : std::uint8_t {
    B,  // background
    R,  // raised colour
    A,  // accent
    L,  // lifted accent
    W,  // visible accent
    V,  // fill accent
};

// The dark value of each token of TOKEN_NAMES, in the same order.
extern const std::array<TokenRecipe<DarkColour>, TOKEN_COUNT> DARK_TOKEN_RECIPES;

}  // namespace tavlin::theme
