#include "theme/variant_sheets.hpp"

#include <array>

#include "theme/rule_blocks.hpp"
#include "theme/token_sheet.hpp"

namespace tavlin::theme {
namespace {

// The token list of one column of TOKEN_SHEET for the colours of a sheet.
template <typename Source, std::size_t N>
std::vector<ColorToken> tokens_of(TokenRecipe<Source> TokenRow::*column,
                                  const std::array<Rgb, N>& colours) {
    std::vector<ColorToken> tokens;
    tokens.reserve(TOKEN_COUNT);
    for (const TokenRow& row : TOKEN_SHEET) {
        tokens.push_back({row.name, token_value(row.*column, colours)});
    }
    return tokens;
}

// The accent itself unless it is too dark to show on any dark background.
Rgb visible_accent(Rgb background, Rgb accent) {
    return luminance(accent) < 0.03 ? tint(background, 0.60) : accent;
}

// The colour that stands for the secondary in a light sheet: a very light
// secondary would vanish on the light surfaces, so it is pulled towards the
// brand.
Rgb second_colour(const ThemePalette& palette) {
    if (luminance(palette.secondary) > 0.85) {
        return mix(palette.secondary, palette.brand, 0.45);
    }
    return palette.secondary;
}

}  // namespace

void push_tokens(std::string& text, std::span<const ColorToken> tokens) {
    text += ":root,*{\n";
    for (const ColorToken& token : tokens) {
        text += token.name;
        text += ':';
        text += token.value;
        text += "!important;\n";
    }
    text += "}\n";
}

std::vector<ColorToken> build_dark_tokens(Rgb background, Rgb raised, Rgb accent) {
    const Rgb lifted = lift(accent, shade(background, 0.55), 4.0);
    const Rgb visible = visible_accent(background, accent);
    // A near-white accent would make white text unreadable on brand fills.
    const Rgb fill = luminance(accent) > 0.80 ? raised : accent;
    // In the order of DarkColour.
    const std::array<Rgb, 6> colours{background, raised, accent, lifted, visible, fill};
    return tokens_of(&TokenRow::dark, colours);
}

std::string build_dark_variant(Rgb background, Rgb accent) {
    const Rgb raised = tint(background, 0.18);
    std::string sheet;
    push_tokens(sheet, build_dark_tokens(background, raised, accent));
    sheet += purple_palette_css(raised);
    const Rgb header_text = tint(background, 0.93);
    sheet += structural_rules(shade(background, 0.55), header_text, accent,
                              shade(background, 0.38));
    const Rgb bubble = dark_own_bubble(accent, raised, header_text);
    sheet += purple_hunt(raised, accent, visible_accent(background, accent), bubble,
                         SheetVariant::Dark);
    return sheet;
}

std::vector<ColorToken> build_light_tokens(Rgb brand, Rgb second, Rgb link, Rgb compound,
                                           Rgb canvas, Rgb surface, Rgb foreground1,
                                           Rgb foreground2, Rgb foreground3, Rgb foreground4,
                                           Rgb disabled_foreground) {
    // In the order of LightColour.
    const std::array<Rgb, 11> colours{
        brand,       second,      link,        compound,    canvas,             surface,
        foreground1, foreground2, foreground3, foreground4, disabled_foreground,
    };
    return tokens_of(&TokenRow::light, colours);
}

std::string build_light_variant(const ThemePalette& palette, const NeutralRamp& ramp) {
    const Rgb second = second_colour(palette);
    std::string sheet;
    push_tokens(sheet, build_light_tokens(palette.brand, second, palette.link, palette.compound,
                                          ramp.canvas, ramp.surface, ramp.foreground1,
                                          ramp.foreground2, ramp.foreground3, ramp.foreground4,
                                          ramp.disabled_foreground));
    sheet += purple_palette_css(palette.brand);
    sheet += structural_rules(palette.brand, palette.on_brand, second, palette.brand);
    sheet += purple_hunt(palette.brand, second, second, ramp.own_bubble, SheetVariant::Light);
    return sheet;
}

}  // namespace tavlin::theme
