#pragma once

#include <array>
#include <string>
#include <string_view>

#include "theme/colour.hpp"
#include "theme/token_sheet.hpp"
#include "theme/variant_sheets.hpp"

// The fixed parts of the themes whose sheets go beyond the two variants:
// fsu, halvik, tokyo, darcula and the holidays. theme_payload.cpp puts
// them together; the texts are data in theme_blocks.cpp.
namespace tavlin::theme {

// The neutral ramps of the named themes' light variants. Field order:
// canvas, surface, foreground1, foreground2, foreground3, foreground4,
// disabled_foreground, own_bubble.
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

// The colours of the purple rules after the fsu dark block.
inline constexpr Rgb FSU_DARK_PURPLE = colour_literal("#782F40");
inline constexpr Rgb FSU_DARK_ACCENT = colour_literal("#CEB888");
inline constexpr Rgb FSU_DARK_BUBBLE_TEXT = colour_literal("#FAF3ED");

// Rule texts with values, templates for append_filled with the slots
// value1, value2, ... in the order their theme fills them.
extern const std::string_view HOLIDAY_LIGHT_RULES;  // value1 to value4
extern const std::string_view HOLIDAY_DARK_RULES;   // value1 to value10
extern const std::string_view HALVIK_DARK_RULES;    // value1 to value6
extern const std::string_view TOKYO_DARK_RULES;     // value1 to value6

// Fixed texts appended after a theme's variant sheets. Standing later in the
// sheet, they override some of the variant's declarations. Each is a
// declaration list (":root,*{", one declaration per line, the closing brace
// straight after the last one), some with further rule lines.
extern const std::string_view TOKYO_LIGHT_BLOCK;   // after the tokyo light variant
extern const std::string_view HALVIK_LIGHT_BLOCK;  // after the halvik light variant
// After the darcula dark variant; the result serves both modes.
extern const std::string_view DARCULA_BLOCK;

// The dark values of the fsu theme's fixed token block, one per token of
// TOKEN_SHEET in the same order.
extern const std::array<std::string_view, TOKEN_COUNT> FSU_DARK_TOKEN_VALUES;

// FSU_DARK_BLOCK, the fixed start of the fsu dark sheet: two line feeds, the
// token block of FSU_DARK_TOKEN_VALUES, then the fsu header and app-bar
// rules. Built from its table on each call. Pure; any thread.
std::string fsu_dark_block();

}  // namespace tavlin::theme
