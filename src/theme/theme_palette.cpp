#include "theme/theme_palette.hpp"

#include <algorithm>

namespace tavlin::theme {
namespace {

// A primary lighter than this cannot carry white text as the brand colour.
constexpr double LIGHT_PRIMARY_LUMINANCE = 0.45;

}  // namespace

const HolidayFamily* holiday_family(std::string_view id) {
    const auto found = std::find_if(HOLIDAY_FAMILIES.begin(), HOLIDAY_FAMILIES.end(),
                                    [id](const HolidayFamily& family) { return family.key == id; });
    return found == HOLIDAY_FAMILIES.end() ? nullptr : &*found;
}

ThemePalette college_palette(const CollegeTeam& team) {
    const Rgb primary = team.primary;
    ThemePalette palette;
    palette.deep = shade(team.accent.value_or(primary), 0.62);
    if (luminance(primary) > LIGHT_PRIMARY_LUMINANCE) {
        palette.brand = team.accent ? *team.accent : shade(primary, 0.55);
    } else {
        palette.brand = primary;
    }
    palette.secondary = team.secondary;
    // The link starts from the primary, not from the brand.
    palette.link = sink(primary, WHITE, 4.2);
    palette.compound = palette.brand;
    palette.on_brand = best_text_on(palette.brand);
    return palette;
}

}  // namespace tavlin::theme
