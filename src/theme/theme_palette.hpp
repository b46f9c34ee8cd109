#pragma once

#include <array>
#include <string_view>

#include "theme/college_teams.hpp"
#include "theme/colour.hpp"

// The colour sources of the themes: the palettes of the named themes and
// of the team themes, and the records of the holiday themes. Constant data
// and pure functions; any thread may use them.
namespace tavlin::theme {

// Six colours from which a theme's light variant, its Slack sheet and its
// title bar are derived.
struct ThemePalette {
    Rgb deep;       // the darkest colour of the theme
    Rgb brand;      // the main colour
    Rgb secondary;  // the second colour
    Rgb link;       // a link colour readable on white
    Rgb compound;   // compound-brand, accessible-stroke and focus colour
    Rgb on_brand;   // text on brand
    bool operator==(const ThemePalette&) const = default;
};

extern const ThemePalette FSU_PALETTE;
extern const ThemePalette HALVIK_PALETTE;
extern const ThemePalette TOKYO_PALETTE;

// One holiday theme. colors[0..6] is the light set and colors[7..13] the
// dark set, each in the roles canvas, surface, header, secondary, link,
// focus, text.
struct HolidayFamily {
    std::string_view key;    // the theme id
    std::string_view label;  // the menu label
    std::array<Rgb, 14> colors;
};

// In menu order.
extern const std::array<HolidayFamily, 5> HOLIDAY_FAMILIES;

// The record whose key equals the id byte for byte, or nullptr.
const HolidayFamily* holiday_family(std::string_view id);

// The palette derived from a team's colours.
ThemePalette college_palette(const CollegeTeam& team);

}  // namespace tavlin::theme
