/*
 * Maps a theme id and a colour mode to a title-bar colour: it resolves the id, then takes the
 * header pair of a default or named theme, the mode's set of a holiday theme, or colours derived
 * from a team palette.
 */
#include "theme/title_bar_colour.hpp"

#include "theme/catalogue.hpp"

namespace tavlin::theme {
namespace {

Rgb pick(HeaderPair pair, ColourMode mode) {
    return mode == ColourMode::Dark ? pair.dark : pair.light;
}

}  // namespace

Rgb chrome_header(std::string_view theme_id, ColourMode mode) {
    const ThemeEntry entry = resolve_theme(theme_id);
    switch (entry.kind) {
        case ThemeKind::Default:
        case ThemeKind::Named: return pick(entry.named->header, mode);
        case ThemeKind::Holiday: return entry.holiday->set(mode).header;
        case ThemeKind::Team: {
            const ThemePalette palette = college_palette(*entry.team);
            // A team gets its brand colour in light mode and a 0.55 shade of its deep colour in
            // dark mode.
            return mode == ColourMode::Dark ? shade(palette.deep, 0.55) : palette.brand;
        }
    }
    return pick(default_theme().header, mode);
}

}  // namespace tavlin::theme
