#include "theme/theme_payload.hpp"

#include "common/js_string.hpp"
#include "theme/catalogue.hpp"
#include "theme/rule_blocks.hpp"
#include "theme/text_template.hpp"
#include "theme/theme_blocks.hpp"
#include "theme/variant_sheets.hpp"

// How each kind of theme puts its two sheets together: steps 2 and 6 of
// the map in theme_payload.hpp.
namespace tavlin::theme {
namespace {

struct Sheets {
    std::string light;
    std::string dark;
};

std::string dark_variant_of(const DarkVariantColours& colours) {
    return build_dark_variant(colours.background, colours.accent);
}

// The fixed rules after the halvik and tokyo dark variants.
void append_named_dark_rules(std::string& sheet, std::string_view rules,
                             const NamedDarkRuleColours& colours) {
    const Rgb lifted = lift(colours.lift_start, colours.lift_reference, 4.0);
    append_filled(sheet, rules,
                  {{"value1", hex_text(colours.value1)},
                   {"value2", hex_text(colours.value2)},
                   {"value3", hex_text(colours.value3)},
                   {"value4", hex_text(lifted)},
                   {"value5", hex_text(tint(lifted, 0.15))},
                   {"value6", hex_text(colours.value6)}});
}

Sheets fsu_sheets() {
    std::string dark = fsu_dark_block();
    dark += purple_palette_css(FSU_DARK_PURPLE);
    dark += purple_hunt(FSU_DARK_PURPLE, FSU_DARK_ACCENT, FSU_DARK_ACCENT,
                        dark_own_bubble(FSU_DARK_ACCENT, FSU_DARK_PURPLE, FSU_DARK_BUBBLE_TEXT),
                        SheetVariant::Dark);
    return {build_light_variant(FSU_PALETTE, FSU_RAMP), std::move(dark)};
}

Sheets tokyo_sheets() {
    Sheets sheets{build_light_variant(TOKYO_PALETTE, TOKYO_RAMP), dark_variant_of(TOKYO_DARK)};
    sheets.light += TOKYO_LIGHT_BLOCK;
    append_named_dark_rules(sheets.dark, TOKYO_DARK_RULES, TOKYO_DARK_RULE_COLOURS);
    return sheets;
}

Sheets halvik_sheets() {
    Sheets sheets{build_light_variant(HALVIK_PALETTE, HALVIK_RAMP),
                  dark_variant_of(HALVIK_DARK)};
    sheets.light += HALVIK_LIGHT_BLOCK;
    append_named_dark_rules(sheets.dark, HALVIK_DARK_RULES, HALVIK_DARK_RULE_COLOURS);
    return sheets;
}

// One sheet for both modes.
Sheets darcula_sheets() {
    std::string sheet = dark_variant_of(DARCULA_DARK);
    sheet += DARCULA_BLOCK;
    return {sheet, sheet};
}

Sheets holiday_sheets(const HolidayFamily& family) {
    const auto& c = family.colors;
    // Easter's header colour would take black text; the holiday keeps white.
    const Rgb on_brand = family.key == "easter" ? WHITE : best_text_on(c[2]);
    const ThemePalette palette{c[8], c[2], c[3], c[4], c[3], on_brand};
    // From the text colour towards the canvas.
    const NeutralRamp ramp{
        c[0],
        c[1],
        c[6],
        mix(c[6], c[0], 0.14),
        mix(c[6], c[0], 0.36),
        mix(c[6], c[0], 0.56),
        mix(c[6], c[0], 0.68),
        shade(c[2], 0.88),
    };
    std::string light = build_light_variant(palette, ramp);
    append_filled(light, HOLIDAY_LIGHT_RULES,
                  {{"value1", hex_text(c[5])},
                   {"value2", hex_text(c[5])},
                   {"value3", hex_text(shade(c[5], 0.88))},
                   {"value4", hex_text(c[5])}});

    const Rgb link = lift(c[11], shade(c[8], 0.55), 4.0);
    const std::string link_text = hex_text(link);
    const std::string focus_text = hex_text(c[12]);
    std::string dark = build_dark_variant(c[8], c[10]);
    append_filled(dark, HOLIDAY_DARK_RULES,
                  {{"value1", hex_text(c[9])},
                   {"value2", link_text},
                   {"value3", link_text},
                   {"value4", hex_text(tint(link, 0.15))},
                   {"value5", link_text},
                   {"value6", link_text},
                   {"value7", focus_text},
                   {"value8", focus_text},
                   {"value9", hex_text(tint(c[12], 0.15))},
                   {"value10", hex_text(shade(c[12], 0.85))}});
    return {std::move(light), std::move(dark)};
}

Sheets team_sheets(const CollegeTeam& team) {
    const ThemePalette palette = college_palette(team);
    const Rgb b = palette.brand;
    const Rgb d7 = sink(b, WHITE, 7.0);
    const Rgb d5 = sink(b, WHITE, 5.0);
    const NeutralRamp ramp{
        tint(b, 0.94),   WHITE,           d7,
        d5,              shade(d5, 0.75), tint(d5, 0.35),
        tint(d5, 0.55),  shade(b, 0.90),
    };
    return {build_light_variant(palette, ramp),
            build_dark_variant(palette.deep, palette.secondary)};
}

Sheets theme_sheets(std::string_view id) {
    const ThemeEntry entry = resolve_theme(id);
    switch (entry.kind) {
        case ThemeKind::Fsu: return fsu_sheets();
        case ThemeKind::Tokyo: return tokyo_sheets();
        case ThemeKind::Halvik: return halvik_sheets();
        case ThemeKind::Darcula: return darcula_sheets();
        case ThemeKind::Holiday: return holiday_sheets(*entry.holiday);
        case ThemeKind::Team: return team_sheets(*entry.team);
        case ThemeKind::Default: break;
    }
    return {};
}

}  // namespace

ThemePayload theme_css_json(std::string_view id) {
    const Sheets sheets = theme_sheets(id);
    std::string light = js_string(sheets.light);
    std::string dark = js_string(sheets.dark);
    ThemePayload payload;
    payload.reserve(light.size() + dark.size() + 18);
    payload += "{\"light\":";
    payload += light;
    payload += ",\"dark\":";
    payload += dark;
    payload += '}';
    return payload;
}

}  // namespace tavlin::theme
