#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "theme/colour.hpp"

namespace tavlin::theme {

// What is done to a sheet colour to get one declared value.
enum class RecipeStep : std::uint8_t {
    Colour,         // the colour itself
    Tint,           // tint(colour, factor)
    Shade,          // shade(colour, factor)
    TintMixedBack,  // mix(tint(colour, factor), colour, mix_back)
    BestTextOn,     // best_text_on(colour)
    FixedText,      // the text alone, no colour
};

// How one declared value of a sheet is made from the colours the sheet is
// built from. Source names those colours (an enum whose values index the
// colour array handed to token_value). The implicit constructors let a table
// row read like its value: `B`, `"transparent"`, `tint(B, 0.10)`,
// `shade(B, 0.55) + "CC"`.
template <typename Source>
struct TokenRecipe {
    static_assert(std::is_enum_v<Source>);

    RecipeStep step = RecipeStep::FixedText;
    Source source{};
    double factor = 0.0;
    double mix_back = 0.0;
    // The whole value of a fixed text; otherwise alpha digits written after
    // the colour (empty for none).
    std::string_view text;

    constexpr TokenRecipe(Source colour) : step(RecipeStep::Colour), source(colour) {}
    constexpr TokenRecipe(const char* fixed_text) : text(fixed_text) {}
    constexpr TokenRecipe(RecipeStep recipe_step, Source colour, double recipe_factor,
                          double recipe_mix_back = 0.0)
        : step(recipe_step), source(colour), factor(recipe_factor), mix_back(recipe_mix_back) {}
};

// The value-building words of the recipe tables. Kept in their own namespace
// because they share their names with the colour operations they stand for;
// only the table files bring them into scope.
namespace recipe {

template <typename Source>
constexpr TokenRecipe<Source> tint(Source colour, double t) {
    return {RecipeStep::Tint, colour, t};
}

template <typename Source>
constexpr TokenRecipe<Source> shade(Source colour, double t) {
    return {RecipeStep::Shade, colour, t};
}

// Only the form mix(tint(X, t1), X, t2) occurs in the sheets.
template <typename Source>
constexpr TokenRecipe<Source> mix(TokenRecipe<Source> tinted, Source back_to, double t) {
    if (tinted.step != RecipeStep::Tint || tinted.source != back_to) {
        throw std::logic_error("mix recipes mix a tint of a colour back towards that colour");
    }
    return {RecipeStep::TintMixedBack, back_to, tinted.factor, t};
}

template <typename Source>
constexpr TokenRecipe<Source> best_text_on(Source colour) {
    return {RecipeStep::BestTextOn, colour, 0.0};
}

template <typename Source>
constexpr TokenRecipe<Source> operator+(TokenRecipe<Source> colour, std::string_view alpha_digits) {
    if (colour.step == RecipeStep::FixedText || alpha_digits.size() != 2) {
        throw std::logic_error("two alpha digits follow a colour");
    }
    colour.text = alpha_digits;
    return colour;
}

template <typename Source>
    requires std::is_enum_v<Source>
constexpr TokenRecipe<Source> operator+(Source colour, std::string_view alpha_digits) {
    return TokenRecipe<Source>(colour) + alpha_digits;
}

}  // namespace recipe

// Applies a recipe step to a colour. Any thread.
inline Rgb apply_recipe_step(RecipeStep step, Rgb colour, double factor, double mix_back) {
    switch (step) {
        case RecipeStep::Colour:
        case RecipeStep::FixedText:
            return colour;
        case RecipeStep::Tint:
            return tint(colour, factor);
        case RecipeStep::Shade:
            return shade(colour, factor);
        case RecipeStep::TintMixedBack:
            return mix(tint(colour, factor), colour, mix_back);
        case RecipeStep::BestTextOn:
            return best_text_on(colour);
    }
    return colour;
}

// The value text of one recipe: "#RRGGBB", "#RRGGBBAA" or the fixed text.
// `colours` holds the sheet's colours in the order of the Source enum. Any
// thread.
template <typename Source, std::size_t N>
std::string token_value(const TokenRecipe<Source>& recipe, const std::array<Rgb, N>& colours) {
    if (recipe.step == RecipeStep::FixedText) {
        return std::string(recipe.text);
    }
    const Rgb colour = colours.at(static_cast<std::size_t>(recipe.source));
    std::string value =
        hex_text(apply_recipe_step(recipe.step, colour, recipe.factor, recipe.mix_back));
    value += recipe.text;
    return value;
}

}  // namespace tavlin::theme
