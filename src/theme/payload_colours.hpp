#pragma once

#include "theme/colour.hpp"
#include "theme/variant_sheets.hpp"

namespace tavlin::theme {

// Fixed colours of the named themes' sheets.

// Field order: canvas, surface, foreground1, foreground2, foreground3,
// foreground4, disabled_foreground, own_bubble.
inline constexpr NeutralRamp FSU_RAMP{
    colour_literal("#FFFFFF"), colour_literal("#FFFFFF"), colour_literal("#2B1218"),
    colour_literal("#571F2E"), colour_literal("#86573F"), colour_literal("#A98A76"),
    colour_literal("#B99F8D"), colour_literal("#571F2E"),
};
inline constexpr NeutralRamp HALVIK_RAMP{
    colour_literal("#EFF4F4"), colour_literal("#FFFFFF"), colour_literal("#003C4E"),
    colour_literal("#003C4E"), colour_literal("#757575"), colour_literal("#9CA3AF"),
    colour_literal("#B2C3CA"), colour_literal("#003C4E"),
};
inline constexpr NeutralRamp TOKYO_RAMP{
    colour_literal("#FAF7F2"), colour_literal("#FFFFFF"), colour_literal("#2B2B2B"),
    colour_literal("#44403C"), colour_literal("#6F6A63"), colour_literal("#9A938C"),
    colour_literal("#B8B2AB"), colour_literal("#165E83"),
};

// The background and accent handed to build_dark_variant.
struct DarkVariantColours {
    Rgb background;
    Rgb accent;
};
inline constexpr DarkVariantColours DARCULA_DARK{colour_literal("#3C3F41"),
                                                 colour_literal("#CC7832")};
inline constexpr DarkVariantColours TOKYO_DARK{colour_literal("#12162B"),
                                               colour_literal("#FF2E88")};
inline constexpr DarkVariantColours HALVIK_DARK{colour_literal("#003C4E"),
                                                colour_literal("#84754E")};

// The values of HALVIK_DARK_RULES and TOKYO_DARK_RULES. Value 4 is the
// lifted colour lift(lift_start, lift_reference, 4.0), value 5 its tint by
// 0.15.
struct NamedDarkRuleColours {
    Rgb value1;
    Rgb value2;
    Rgb value3;
    Rgb lift_start;
    Rgb lift_reference;
    Rgb value6;
};
inline constexpr NamedDarkRuleColours HALVIK_DARK_RULE_COLOURS{
    colour_literal("#007A33"), colour_literal("#1F8A4B"), colour_literal("#00642A"),
    colour_literal("#007A33"), colour_literal("#00242F"), colour_literal("#5D7D4B"),
};
inline constexpr NamedDarkRuleColours TOKYO_DARK_RULE_COLOURS{
    colour_literal("#22D3EE"), colour_literal("#3DD8F0"), colour_literal("#1CADC3"),
    colour_literal("#22D3EE"), colour_literal("#0B0E1A"), colour_literal("#73153D"),
};

// The fsu dark sheet: the header and app-bar colours of FSU_DARK_BLOCK, and
// the colours of the purple rules that follow it.
inline constexpr Rgb FSU_DARK_HEADER_BACKGROUND = colour_literal("#2E0F18");
inline constexpr Rgb FSU_DARK_HEADER_TEXT = colour_literal("#FAF3ED");
inline constexpr Rgb FSU_DARK_HEADER_BORDER = colour_literal("#CEB888");
inline constexpr Rgb FSU_DARK_APP_BAR = colour_literal("#22060E");
inline constexpr Rgb FSU_DARK_PURPLE = colour_literal("#782F40");
inline constexpr Rgb FSU_DARK_ACCENT = colour_literal("#CEB888");
inline constexpr Rgb FSU_DARK_BUBBLE_TEXT = colour_literal("#FAF3ED");

}  // namespace tavlin::theme
