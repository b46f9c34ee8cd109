#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "theme/colour.hpp"
#include "theme/palette.hpp"

// The two variant sheets every restyled theme is built on: the design
// tokens of TOKEN_SHEET written as a token block, then the shared rule
// blocks. All functions are pure; any thread.
namespace tavlin::theme {

// One Teams design token: its custom-property name (from TOKEN_SHEET) and
// its value exactly as written into a sheet.
struct ColorToken {
    std::string_view name;
    std::string value;
};

// Appends the token block: ":root,*{", a line feed, one
// "name:value!important;" line per token, then "}" and a line feed. Keeps
// whatever `text` already holds in front.
void push_tokens(std::string& text, std::span<const ColorToken> tokens);

// The 108 dark token values for a background B, a raised colour R and an
// accent A, in TOKEN_SHEET order.
std::vector<ColorToken> build_dark_tokens(Rgb background, Rgb raised, Rgb accent);

// The dark style sheet of a theme: the token block, then the purple
// palette, the structural rules and the purple hunt.
std::string build_dark_variant(Rgb background, Rgb accent);

// The 108 light token values, in TOKEN_SHEET order.
std::vector<ColorToken> build_light_tokens(Rgb brand, Rgb second, Rgb link, Rgb compound,
                                           Rgb canvas, Rgb surface, Rgb foreground1,
                                           Rgb foreground2, Rgb foreground3, Rgb foreground4,
                                           Rgb disabled_foreground);

// The light style sheet of a theme: the token block, then the purple
// palette, the structural rules and the purple hunt.
std::string build_light_variant(const ThemePalette& palette, const NeutralRamp& ramp);

}  // namespace tavlin::theme
