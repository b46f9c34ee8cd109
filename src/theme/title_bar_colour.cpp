#include "theme/title_bar_colour.hpp"

#include "theme/catalogue.hpp"

namespace tavlin::theme {
namespace {

struct HeaderPair {
    Rgb light;
    Rgb dark;
};

constexpr HeaderPair DEFAULT_HEADER{colour_literal("#FFFFFF"), colour_literal("#1F1F1F")};
constexpr HeaderPair FSU_HEADER{colour_literal("#782F40"), colour_literal("#571F2E")};
constexpr HeaderPair HALVIK_HEADER{colour_literal("#003C4E"), colour_literal("#003C4E")};
constexpr HeaderPair TOKYO_HEADER{colour_literal("#165E83"), colour_literal("#0A0C18")};
constexpr HeaderPair DARCULA_HEADER{colour_literal("#2B2B2B"), colour_literal("#2B2B2B")};

// The light header and the dark header slots of a holiday record.
constexpr std::size_t HOLIDAY_LIGHT_HEADER = 2;
constexpr std::size_t HOLIDAY_DARK_HEADER = 9;

Rgb pick(HeaderPair pair, ColourMode mode) {
    return mode == ColourMode::Dark ? pair.dark : pair.light;
}

}  // namespace

Rgb chrome_header(std::string_view theme_id, ColourMode mode) {
    const ThemeEntry entry = resolve_theme(theme_id);
    switch (entry.kind) {
        case ThemeKind::Fsu: return pick(FSU_HEADER, mode);
        case ThemeKind::Halvik: return pick(HALVIK_HEADER, mode);
        case ThemeKind::Tokyo: return pick(TOKYO_HEADER, mode);
        case ThemeKind::Darcula: return pick(DARCULA_HEADER, mode);
        case ThemeKind::Holiday:
            return entry.holiday->colors[mode == ColourMode::Dark ? HOLIDAY_DARK_HEADER : HOLIDAY_LIGHT_HEADER];
        case ThemeKind::Team: {
            const ThemePalette palette = college_palette(*entry.team);
            return mode == ColourMode::Dark ? shade(palette.deep, 0.55) : palette.brand;
        }
        case ThemeKind::Default: break;
    }
    return pick(DEFAULT_HEADER, mode);
}

}  // namespace tavlin::theme
