/*
 * Turns one recipe step into a colour with the colour operations. Colour and FixedText hand the
 * colour back unchanged; token_value returns a fixed text before this is ever called.
 */
#include "theme/token_recipe.hpp"

namespace tavlin::theme {

Rgb apply_recipe_step(RecipeStep step, Rgb colour, double factor, double mix_back) {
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

}  // namespace tavlin::theme
