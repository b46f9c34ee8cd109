#pragma once

#include <array>
#include <cstdint>

#include "theme/token_names.hpp"
#include "theme/token_recipe.hpp"

namespace tavlin::theme {

// The eleven colours a light token list is made from, in the order of
// build_light_tokens' arguments and of the colour array handed to
// token_value.
enum class LightColour : std::uint8_t {
    brand,
    second,
    link,
    compound,
    canvas,
    surface,
    foreground1,
    foreground2,
    foreground3,
    foreground4,
    disabled_foreground,
};

// The light value of each token of TOKEN_NAMES, in the same order.
extern const std::array<TokenRecipe<LightColour>, TOKEN_COUNT> LIGHT_TOKEN_RECIPES;

}  // namespace tavlin::theme
