#pragma once

#include "theme/colour.hpp"

// The colour sets a light variant sheet is built from: a theme's palette
// and the neutral ramp of its light variant.
namespace tavlin::theme {

// Six colours from which a theme's light variant, its Slack sheet and its
// title bar are derived.
struct ThemePalette {
    Rgb deep;       // the darkest colour of the theme
    Rgb brand;      // the main colour
    Rgb secondary;  // the second colour
    Rgb link;       // a link colour readable on white
    Rgb compound;   // compound-brand, accessible-stroke and focus colour
    Rgb on_brand;   // text on brand
    bool operator==(const ThemePalette&) const = default;
};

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

}  // namespace tavlin::theme
