#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "theme/colour.hpp"
#include "theme/palette.hpp"
#include "theme/token_sheet.hpp"

// "default" and the four named themes, one record each holding everything
// the theme engine and the Theme menu know of that theme. The records and
// their data are in named_theme_table.cpp, so adding a named theme touches
// that one file; the lookups are in catalogue.cpp. The tables are constant
// data; any thread may read them.
namespace tavlin::theme {

// The title-bar colour of a theme in the light and in the dark mode.
struct HeaderPair {
    Rgb light;
    Rgb dark;
};

// The background and accent handed to build_dark_variant.
struct DarkVariantColours {
    Rgb background;
    Rgb accent;
};

// A rule text appended after a theme's dark variant, and the colours of its
// named slots: {compound}, {compound_hover} and {compound_pressed}; {link},
// which is link_start lifted against link_reference to a contrast of 4.0,
// and {link_hover}, that link tinted by 0.15; and one slot of the theme's
// own, extra_slot, which takes extra_colour.
struct NamedDarkRules {
    std::string_view text;
    Rgb compound;
    Rgb compound_hover;
    Rgb compound_pressed;
    Rgb link_start;
    Rgb link_reference;
    std::string_view extra_slot;
    Rgb extra_colour;
};

// A dark sheet written out rather than built by build_dark_variant: two
// line feeds, a token block with these values, the structural rules with
// these colours, then the purple palette and the purple hunt of `purple`.
struct FixedDarkSheet {
    // One value per token of TOKEN_SHEET, in the same order.
    std::array<std::string_view, TOKEN_COUNT> token_values;
    Rgb header_background;
    Rgb header_text;
    Rgb header_border;
    Rgb app_bar;
    Rgb purple;       // the purple palette and the hunt's base
    Rgb accent;       // the hunt's accent and selected colour
    Rgb bubble_text;  // with accent and purple, the own-bubble colour
};

// The Slack colours of a theme that has no palette to derive them from.
// The medium colour is mixed from foreground and background (0.3).
struct FixedSlackColours {
    Rgb background;
    Rgb foreground;
    Rgb sidebar;
    Rgb header;
    Rgb header_text;
    Rgb highlight;
    Rgb link;
    Rgb low;
};

// One base theme. Its Teams sheets:
//   light: build_light_variant(*palette, *ramp) followed by light_block;
//          a theme without a palette shows its dark sheet in both modes.
//   dark:  fixed_dark when set; otherwise build_dark_variant(*dark)
//          followed by dark_rules (filled) and dark_block; empty without
//          either.
// Its Slack sheet comes from fixed_slack when set, else from its palette;
// a theme with neither has none.
struct NamedTheme {
    std::string_view id;
    std::string_view label;  // the menu label, shown as written
    HeaderPair header;
    const ThemePalette* palette = nullptr;
    const NeutralRamp* ramp = nullptr;  // set with the palette
    std::string_view light_block{};
    const FixedDarkSheet* fixed_dark = nullptr;
    std::optional<DarkVariantColours> dark{};
    const NamedDarkRules* dark_rules = nullptr;
    std::string_view dark_block{};
    const FixedSlackColours* fixed_slack = nullptr;
};

// "default" and the named themes, in menu order.
extern const std::span<const NamedTheme> NAMED_THEMES;

// The record whose id equals `id` byte for byte, or nullptr.
const NamedTheme* named_theme(std::string_view id);

// The record of "default"; ids outside the catalogue behave as it does.
const NamedTheme& default_theme();

}  // namespace tavlin::theme
