#include "theme/light_tokens.hpp"

#include <array>

#include "theme/light_token_table.hpp"
#include "theme/rule_blocks.hpp"

namespace tavlin::theme {
namespace {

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

std::vector<ColorToken> build_light_tokens(Rgb brand, Rgb second, Rgb link, Rgb compound,
                                           Rgb canvas, Rgb surface, Rgb foreground1,
                                           Rgb foreground2, Rgb foreground3, Rgb foreground4,
                                           Rgb disabled_foreground) {
    // In the order of LightColour.
    const std::array<Rgb, 11> colours{
        brand,       second,      link,        compound,    canvas,             surface,
        foreground1, foreground2, foreground3, foreground4, disabled_foreground,
    };
    return build_tokens(LIGHT_TOKEN_RECIPES, colours);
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
