#pragma once

#include <array>
#include <map>
#include <string>

#include "theme/token_names.hpp"
#include "theme/token_recipe.hpp"

namespace tavlin::theme {

// How many values of a token recipe table are of each kind, to hold a table
// against the counts its sheet is known to have.
struct RecipeTableSummary {
    int computed_colours = 0;             // "#RRGGBB"
    int computed_with_alpha = 0;          // "#RRGGBBAA"
    std::map<std::string, int> fixed_texts;
};

template <typename Source>
RecipeTableSummary summarise(const std::array<TokenRecipe<Source>, TOKEN_COUNT>& recipes) {
    RecipeTableSummary summary;
    for (const auto& recipe : recipes) {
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
