/*
 * Derives the nine Slack sheet colours for a theme id and colour mode, then writes them out as a
 * style sheet. slack_colours resolves the id through the catalogue and picks one of three recipes:
 * a named entry's fixed colours, a holiday family's set, or a palette (from named entries, or from
 * team entries through college_palette). push_away_from_background then moves the three text
 * colours away from the background. slack_sheet_text walks the tables of slack_sheet_table,
 * writing variables as decimal triples and rule colours as hex. An entry with neither fixed
 * colours nor a palette yields no colours and an empty sheet.
 */
#include "theme/slack_sheet.hpp"

#include "theme/catalogue.hpp"
#include "theme/slack_sheet_table.hpp"
#include "theme/title_bar_colour.hpp"

namespace tavlin::theme {
namespace {

// Fixed colours of the light palette recipe, plus the dark recipe's foreground. The dark
// background itself is taken from the palette.
constexpr Rgb PALETTE_LIGHT_BACKGROUND = colour_literal("#FFFFFF");
constexpr Rgb PALETTE_LIGHT_FOREGROUND = colour_literal("#262626");
constexpr Rgb PALETTE_LIGHT_LOW = colour_literal("#757575");
constexpr Rgb PALETTE_DARK_FOREGROUND = colour_literal("#F5F5F5");

// The medium colour is mixed, not fixed.
SlackColours fixed_colours(const FixedSlackColours& fixed) {
    SlackColours c;
    c.background = fixed.background;
    c.foreground = fixed.foreground;
    c.sidebar = fixed.sidebar;
    c.header = fixed.header;
    c.header_text = fixed.header_text;
    c.highlight = fixed.highlight;
    c.link = fixed.link;
    c.medium = mix(c.foreground, c.background, 0.3);
    c.low = fixed.low;
    return c;
}

SlackColours holiday_colours(const HolidayFamily& family, ColourMode mode) {
    const HolidaySet set = family.set(mode);
    SlackColours c;
    c.background = set.canvas;
    c.foreground = set.text;
    c.sidebar = set.surface;
    c.header = set.header;
    // The header text is chosen by best_text_on for the set's header, rather than read from the
    // set.
    c.header_text = best_text_on(c.header);
    c.highlight = set.secondary;
    c.link = set.link;
    c.medium = mix(c.foreground, c.background, 0.3);
    // Medium and low are both mixes of foreground and background, at weights 0.3 and 0.45.
    // fixed_colours mixes medium the same way but takes low as given.
    c.low = mix(c.foreground, c.background, 0.45);
    return c;
}

SlackColours palette_colours(std::string_view theme_id, const ThemePalette& palette, ColourMode mode) {
    SlackColours c;
    // The light variant uses a fixed white page and a sidebar tinted from the brand. The dark
    // variant below is built by shading palette.deep.
    if (mode == ColourMode::Light) {
        c.background = PALETTE_LIGHT_BACKGROUND;
        c.foreground = PALETTE_LIGHT_FOREGROUND;
        c.sidebar = tint(palette.brand, 0.93);
        c.header = chrome_header(theme_id, ColourMode::Light);
        c.header_text = palette.on_brand;
        c.highlight = palette.brand;
        c.link = palette.link;
        c.medium = mix(PALETTE_LIGHT_FOREGROUND, PALETTE_LIGHT_BACKGROUND, 0.3);
        c.low = PALETTE_LIGHT_LOW;
        return c;
    }
    c.background = shade(palette.deep, 0.45);
    c.foreground = PALETTE_DARK_FOREGROUND;
    c.sidebar = shade(palette.deep, 0.65);
    c.header = chrome_header(theme_id, ColourMode::Dark);
    c.header_text = best_text_on(c.header);
    c.highlight = palette.secondary;
    // The link is derived against the new dark background. The light branch takes palette.link
    // unchanged.
    c.link = lift(palette.secondary, c.background, 3.0);
    c.medium = mix(PALETTE_DARK_FOREGROUND, c.background, 0.3);
    c.low = mix(PALETTE_DARK_FOREGROUND, c.background, 0.5);
    return c;
}

// Keeps the text colours readable: lifted towards white on a dark
// background (a tie counts as dark), sunk towards black on a light one.
void push_away_from_background(SlackColours& c) {
    // to_white and to_black are the contrast ratios of white and of black against the background.
    // A luminance of 0 gives 21 against 1, so lift is chosen; a luminance of 1 gives 1 against 21,
    // so sink. The two ratios are equal near a luminance of 0.179.
    const double l = luminance(c.background);
    const double to_white = 1.05 / (l + 0.05);
    const double to_black = (l + 0.05) / 0.05;
    // lift and sink share one signature, so one function pointer serves all three calls.
    const auto push = to_white >= to_black ? lift : sink;
    c.foreground = push(c.foreground, c.background, 4.5);
    c.medium = push(c.medium, c.background, 4.5);
    c.low = push(c.low, c.background, 3.0);
}

// BadgeText is not stored in SlackColours; it is computed from the highlight each time it is asked
// for. The return after the switch covers a value outside the enumerators.
Rgb colour_of(const SlackColours& c, SlackColour which) {
    switch (which) {
        case SlackColour::Background: return c.background;
        case SlackColour::Foreground: return c.foreground;
        case SlackColour::Sidebar: return c.sidebar;
        case SlackColour::Header: return c.header;
        case SlackColour::HeaderText: return c.header_text;
        case SlackColour::Highlight: return c.highlight;
        case SlackColour::Link: return c.link;
        case SlackColour::Medium: return c.medium;
        case SlackColour::Low: return c.low;
        case SlackColour::BadgeText: return best_text_on(c.highlight);
    }
    return c.background;
}

// For example, r 255, g 0, b 16 gives "255, 0, 16".
std::string decimal_triple(Rgb colour) {
    return std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b);
}

// Appends the pattern with each "{}" replaced by the next colour.
void append_rule(std::string& sheet, const SlackRule& rule, const SlackColours& c) {
    // Only the two-character "{}" is a slot, so CSS braces such as ".p-top_nav{" are copied as
    // they are. The first slot takes colours[0] and the second colours[1]; a third slot would make
    // at() throw std::out_of_range.
    constexpr std::string_view SLOT = "{}";
    std::string_view rest = rule.pattern;
    std::size_t next = 0;
    for (std::size_t at = rest.find(SLOT); at != std::string_view::npos; at = rest.find(SLOT)) {
        sheet.append(rest.substr(0, at));
        sheet.append(hex_text(colour_of(c, rule.colours.at(next++))));
        rest.remove_prefix(at + SLOT.size());
    }
    sheet.append(rest);
}

}  // namespace

std::optional<SlackColours> slack_colours(std::string_view theme_id, ColourMode mode) {
    const ThemeEntry entry = resolve_theme(theme_id);
    SlackColours colours;
    switch (entry.kind) {
        case ThemeKind::Default:
        case ThemeKind::Named:
            // Fixed colours are checked first. An entry with both fixed colours and a palette uses
            // the fixed colours, whatever the mode.
            if (entry.named->fixed_slack != nullptr) {
                colours = fixed_colours(*entry.named->fixed_slack);
            } else if (entry.named->palette != nullptr) {
                colours = palette_colours(theme_id, *entry.named->palette, mode);
            } else {
                return std::nullopt;
            }
            break;
        case ThemeKind::Holiday: colours = holiday_colours(*entry.holiday, mode); break;
        case ThemeKind::Team: colours = palette_colours(theme_id, college_palette(*entry.team), mode); break;
    }
    // Every recipe passes through this step, fixed colours included, so the stored foreground,
    // medium and low may come out changed.
    push_away_from_background(colours);
    return colours;
}

std::string slack_sheet_text(const SlackColours& colours) {
    // SLACK_SHEET_HEAD ends in "{"; the loop fills the declarations, and the "}\n" below closes
    // that rule before the seven rules are appended.
    std::string sheet(SLACK_SHEET_HEAD);
    for (const SlackVariable& variable : SLACK_VARIABLES) {
        sheet.append(variable.name);
        sheet.push_back(':');
        sheet.append(decimal_triple(colour_of(colours, variable.colour)));
        sheet.append("!important;");
    }
    sheet.append("}\n");
    for (const SlackRule& rule : SLACK_RULES) append_rule(sheet, rule, colours);
    return sheet;
}

std::string slack_sheet(std::string_view theme_id, ColourMode mode) {
    const std::optional<SlackColours> colours = slack_colours(theme_id, mode);
    // With no colours the sheet is empty. apply_slack_theme pushes even that empty sheet, so the
    // page drops the previous theme.
    return colours ? slack_sheet_text(*colours) : std::string();
}

}  // namespace tavlin::theme
