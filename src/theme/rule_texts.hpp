#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "theme/token_recipe.hpp"

namespace tavlin::theme {

// The one colour the purple palette variables are made from.
enum class PurpleColour : std::uint8_t { c };

struct PurpleDeclaration {
    std::string_view property;
    TokenRecipe<PurpleColour> value;
};

// The nine purple palette variables of the Teams page, in declaration order.
extern const std::array<PurpleDeclaration, 9> PURPLE_PALETTE_DECLARATIONS;

// The rule texts below are templates for append_filled: each "{name}" slot
// takes a colour written by hex_text (or the wash text), and every line ends
// with a line feed.

// Slots: header_background, header_foreground, header_border,
// app_bar_background.
extern const std::string_view STRUCTURAL_RULES;

// The purple hunt's five blocks, in the order they are joined. Slots: base,
// accent, selected, own_bubble, wash, communication.
extern const std::string_view PURPLE_HUNT_SELECTED_APP;      // block A
extern const std::string_view PURPLE_HUNT_OWN_BUBBLE;        // block B
extern const std::string_view PURPLE_HUNT_TYPING;            // block C
extern const std::string_view PURPLE_HUNT_INLINE_PURPLES;    // block D
extern const std::string_view PURPLE_HUNT_BRAND_VARIABLES;   // block E

}  // namespace tavlin::theme
