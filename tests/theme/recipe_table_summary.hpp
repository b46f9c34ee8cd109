#pragma once

#include <map>
#include <string>

#include "theme/token_sheet.hpp"

namespace tavlin::theme {

// How many values of one column of TOKEN_SHEET (the dark or the light one)
// are of each kind, to hold the column against the counts its sheet is
// known to have.
struct RecipeTableSummary {
    int computed_colours = 0;             // "#RRGGBB"
    int computed_with_alpha = 0;          // "#RRGGBBAA"
    std::map<std::string, int> fixed_texts;
};

template <typename Source>
RecipeTableSummary summarise(TokenRecipe<Source> TokenRow::*column) {
    RecipeTableSummary summary;
    for (const TokenRow& row : TOKEN_SHEET) {
        const TokenRecipe<Source>& recipe = row.*column;
        if (recipe.step == RecipeStep::FixedText) {
            ++summary.fixed_texts[std::string(recipe.text)];
        } else if (recipe.text.empty()) {
            ++summary.computed_colours;
        } else {
            ++summary.computed_with_alpha;
        }
    }
    return summary;
}

}  // namespace tavlin::theme
