#include "theme/dark_tokens.hpp"

#include <array>

#include "theme/dark_token_table.hpp"
#include "theme/rule_blocks.hpp"

namespace tavlin::theme {
namespace {

// The accent itself unless it is too dark to show on any dark background.
Rgb visible_accent(Rgb background, Rgb accent) {
    return luminance(accent) < 0.03 ? tint(background, 0.60) : accent;
}

}  // namespace

std::vector<ColorToken> build_dark_tokens(Rgb background, Rgb raised, Rgb accent) {
    const Rgb lifted = lift(accent, shade(background, 0.55), 4.0);
    const Rgb visible = visible_accent(background, accent);
    // A near-white accent would make white text unreadable on brand fills.
    const Rgb fill = luminance(accent) > 0.80 ? raised : accent;
    // In the order of DarkColour.
    const std::array<Rgb, 6> colours{background, raised, accent, lifted, visible, fill};
    return build_tokens(DARK_TOKEN_RECIPES, colours);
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

}  // namespace tavlin::theme
