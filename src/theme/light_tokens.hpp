#pragma once

#include <string>
#include <vector>

#include "theme/colour.hpp"
#include "theme/catalogue.hpp"
#include "theme/token_block.hpp"

namespace tavlin::theme {

// The neutral colours of a light sheet. The first seven feed the tokens;
// own_bubble only colours the user's own message bubbles.
struct NeutralRamp {
    Rgb canvas;
    Rgb surface;
    Rgb foreground1;
    Rgb foreground2;
    Rgb foreground3;
    Rgb foreground4;
    Rgb disabled_foreground;
    Rgb own_bubble;
};

// The 108 light token values, with the names of TOKEN_NAMES in their order.
// Pure; any thread.
std::vector<ColorToken> build_light_tokens(Rgb brand, Rgb second, Rgb link, Rgb compound,
                                           Rgb canvas, Rgb surface, Rgb foreground1,
                                           Rgb foreground2, Rgb foreground3, Rgb foreground4,
                                           Rgb disabled_foreground);

// The light style sheet of a theme: the token block, then the purple
// palette, the structural rules and the purple hunt. Pure; any thread.
std::string build_light_variant(const ThemePalette& palette, const NeutralRamp& ramp);

}  // namespace tavlin::theme
