#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "theme/token_recipe.hpp"

// The Teams design tokens that every variant sheet declares, with the
// recipe of each token's dark and light value. The table itself is data
// (token_sheet_table.cpp); variant_sheets.cpp turns it into sheets.
namespace tavlin::theme {

inline constexpr std::size_t TOKEN_COUNT = 108;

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

// One design token: its custom-property name and how its value is made in
// a dark and in a light sheet.
struct TokenRow {
    std::string_view name;
    TokenRecipe<DarkColour> dark;
    TokenRecipe<LightColour> light;
};

// In the order of their declarations in a sheet. A written-out dark sheet
// (FixedDarkSheet, named_theme.hpp) declares the same names in the same
// order.
extern const std::array<TokenRow, TOKEN_COUNT> TOKEN_SHEET;

}  // namespace tavlin::theme
