#pragma once

#include <string>
#include <vector>

#include "theme/colour.hpp"
#include "theme/token_block.hpp"

namespace tavlin::theme {

// The 108 dark token values for a background B, a raised colour R and an
// accent A, with the names of TOKEN_NAMES in their order. Pure; any thread.
std::vector<ColorToken> build_dark_tokens(Rgb background, Rgb raised, Rgb accent);

// The dark style sheet of a theme: the token block, then the purple
// palette, the structural rules and the purple hunt. Pure; any thread.
std::string build_dark_variant(Rgb background, Rgb accent);

}  // namespace tavlin::theme
