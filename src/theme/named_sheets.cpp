/*
 * Assembles a base theme's light and dark Teams sheets from its NamedTheme record. The dark sheet
 * is either a written-out fixed sheet, when fixed_dark is set, or the generated dark variant plus
 * optional extra rules and the dark_block text; with neither source it is empty. A theme without a
 * palette uses the dark sheet for both modes.
 */
#include "theme/named_sheets.hpp"

#include <vector>

#include "theme/rule_blocks.hpp"
#include "theme/text_template.hpp"
#include "theme/token_sheet.hpp"
#include "theme/variant_sheets.hpp"

namespace tavlin::theme {
namespace {

std::string fixed_dark_sheet(const FixedDarkSheet& sheet) {
    std::string dark = fixed_dark_block(sheet);
    dark += purple_palette_css(sheet.purple);
    dark += purple_hunt(sheet.purple, sheet.accent, sheet.accent,
                        dark_own_bubble(sheet.accent, sheet.purple, sheet.bubble_text), SheetVariant::Dark);
    return dark;
}

void append_dark_rules(std::string& sheet, const NamedDarkRules& rules) {
    // The link is link_start lifted until it reaches 4:1 against link_reference. Its hover is that
    // link tinted 15% towards white.
    const Rgb link = lift(rules.link_start, rules.link_reference, 4.0);
    append_filled(sheet, rules.text,
                  {{"compound", hex_text(rules.compound)},
                   {"compound_hover", hex_text(rules.compound_hover)},
                   {"compound_pressed", hex_text(rules.compound_pressed)},
                   {"link", hex_text(link)},
                   {"link_hover", hex_text(tint(link, 0.15))},
                   {rules.extra_slot, hex_text(rules.extra_colour)}});
}

std::string dark_sheet(const NamedTheme& theme) {
    // fixed_dark takes precedence, and dark, dark_rules and dark_block are then not read.
    if (theme.fixed_dark != nullptr) return fixed_dark_sheet(*theme.fixed_dark);
    if (!theme.dark) return {};
    std::string dark = build_dark_variant(theme.dark->background, theme.dark->accent);
    if (theme.dark_rules != nullptr) append_dark_rules(dark, *theme.dark_rules);
    dark += theme.dark_block;
    return dark;
}

}  // namespace

ThemeSheets named_theme_sheets(const NamedTheme& theme) {
    std::string dark = dark_sheet(theme);
    if (theme.palette == nullptr) return {dark, dark};
    // ramp is dereferenced whenever palette is set, so a record with a palette needs a ramp too.
    std::string light = build_light_variant(*theme.palette, *theme.ramp);
    // light_block comes after the whole generated light variant, so its rules follow the purple
    // hunt.
    light += theme.light_block;
    return {std::move(light), std::move(dark)};
}

std::string fixed_dark_block(const FixedDarkSheet& sheet) {
    std::vector<ColorToken> tokens;
    tokens.reserve(TOKEN_COUNT);
    for (std::size_t i = 0; i < TOKEN_COUNT; ++i) {
        tokens.push_back({TOKEN_SHEET[i].name, std::string(sheet.token_values[i])});
    }
    std::string block = "\n\n";
    push_tokens(block, tokens);
    block += structural_rules(sheet.header_background, sheet.header_text, sheet.header_border, sheet.app_bar);
    return block;
}

}  // namespace tavlin::theme
