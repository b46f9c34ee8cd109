/*
 * Builds both style sheets for a theme id and wraps them as JSON. theme_sheets dispatches on the
 * resolved kind. Holidays and teams derive a palette and a neutral ramp from their colours for
 * build_light_variant, and a background and accent for build_dark_variant. Holidays then append
 * filled rule templates to each sheet. theme_css_json quotes both sheets with js_string into one
 * object.
 */
#include "theme/theme_payload.hpp"

#include "common/js_string.hpp"
#include "theme/catalogue.hpp"
#include "theme/holiday_rules.hpp"
#include "theme/named_sheets.hpp"
#include "theme/text_template.hpp"
#include "theme/variant_sheets.hpp"

// How each kind of theme puts its two sheets together: steps 2 and 6 of
// the map in theme_payload.hpp.
namespace tavlin::theme {
namespace {

ThemeSheets holiday_sheets(const HolidayFamily& family) {
    const HolidaySet day = family.light();
    const HolidaySet night = family.dark();
    // Easter's header colour would take black text; the holiday keeps white.
    const Rgb on_brand = family.key == "easter" ? WHITE : best_text_on(day.header);
    // In field order deep, brand, secondary, link, compound, on_brand: the night surface serves as
    // deep, and the day secondary fills both secondary and compound.
    const ThemePalette palette{night.surface, day.header, day.secondary, day.link, day.secondary, on_brand};
    // From the text colour towards the canvas.
    const NeutralRamp ramp{
        day.canvas,
        day.surface,
        day.text,
        mix(day.text, day.canvas, 0.14),
        mix(day.text, day.canvas, 0.36),
        mix(day.text, day.canvas, 0.56),
        mix(day.text, day.canvas, 0.68),
        shade(day.header, 0.88),
    };
    std::string light = build_light_variant(palette, ramp);
    // Appended after the light variant so these declarations, standing later in the sheet, win
    // over the variant's own.
    append_filled(light, HOLIDAY_LIGHT_RULES,
                  {{"focus", hex_text(day.focus)}, {"accessible_hover", hex_text(shade(day.focus, 0.88))}});

    // The dark link, lifted against the darkened background.
    const Rgb link = lift(night.link, shade(night.surface, 0.55), 4.0);
    std::string dark = build_dark_variant(night.surface, night.secondary);
    append_filled(dark, HOLIDAY_DARK_RULES,
                  {{"header", hex_text(night.header)},
                   {"link", hex_text(link)},
                   {"link_hover", hex_text(tint(link, 0.15))},
                   {"focus", hex_text(night.focus)},
                   {"accessible_hover", hex_text(tint(night.focus, 0.15))},
                   {"accessible_selected", hex_text(shade(night.focus, 0.85))}});
    return {std::move(light), std::move(dark)};
}

ThemeSheets team_sheets(const CollegeTeam& team) {
    const ThemePalette palette = college_palette(team);
    const Rgb b = palette.brand;
    // Two darker text colours are sunk from the brand against white with targets 7.0 and 5.0. d5
    // then yields the third and fourth foregrounds and the disabled text.
    const Rgb d7 = sink(b, WHITE, 7.0);
    const Rgb d5 = sink(b, WHITE, 5.0);
    const NeutralRamp ramp{
        tint(b, 0.94),   WHITE,           d7,
        d5,              shade(d5, 0.75), tint(d5, 0.35),
        tint(d5, 0.55),  shade(b, 0.90),
    };
    // Teams append no fixed rules; the dark sheet takes the deep colour as background and the
    // secondary as accent.
    return {build_light_variant(palette, ramp),
            build_dark_variant(palette.deep, palette.secondary)};
}

ThemeSheets theme_sheets(std::string_view id) {
    const ThemeEntry entry = resolve_theme(id);
    switch (entry.kind) {
        case ThemeKind::Default:
        case ThemeKind::Named: return named_theme_sheets(*entry.named);
        case ThemeKind::Holiday: return holiday_sheets(*entry.holiday);
        case ThemeKind::Team: return team_sheets(*entry.team);
    }
    // Reached only for a kind outside the cases above, giving two empty sheets.
    return {};
}

}  // namespace

ThemePayload theme_css_json(std::string_view id) {
    const ThemeSheets sheets = theme_sheets(id);
    std::string light = js_string(sheets.light);
    std::string dark = js_string(sheets.dark);
    ThemePayload payload;
    // The 18 is the fixed text: {"light": is 9 bytes, ,"dark": is 8 and the closing brace is 1.
    payload.reserve(light.size() + dark.size() + 18);
    payload += "{\"light\":";
    payload += light;
    payload += ",\"dark\":";
    payload += dark;
    payload += '}';
    return payload;
}

}  // namespace tavlin::theme
