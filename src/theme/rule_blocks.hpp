#pragma once

#include <cstdint>
#include <string>

#include "theme/colour.hpp"

namespace tavlin::theme {

// Which variant of a theme a sheet belongs to.
enum class SheetVariant : std::uint8_t { Light, Dark };

// The rule blocks that every light and dark sheet ends with. All are pure
// and may be called from any thread.

// One line: the nine purple palette variables, made from `c`.
std::string purple_palette_css(Rgb c);

// The header and app-bar rules.
std::string structural_rules(Rgb header_background, Rgb header_foreground, Rgb header_border,
                             Rgb app_bar_background);

// The rules that replace the Teams page's own purple: the selected app-bar
// item, the user's own message bubbles, the typing indicator, inline purple
// styles and the page's brand variables.
std::string purple_hunt(Rgb base, Rgb accent, Rgb selected, Rgb own_bubble, SheetVariant variant);

}  // namespace tavlin::theme
