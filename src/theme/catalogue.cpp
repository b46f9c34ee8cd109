#include "theme/catalogue.hpp"

#include <algorithm>

namespace tavlin::theme {
namespace {

// A primary lighter than this cannot carry white text as the brand colour.
constexpr double LIGHT_PRIMARY_LUMINANCE = 0.45;

}  // namespace

const NamedTheme* named_theme(std::string_view id) {
    const auto found = std::find_if(NAMED_THEMES.begin(), NAMED_THEMES.end(),
                                    [id](const NamedTheme& theme) { return theme.id == id; });
    return found == NAMED_THEMES.end() ? nullptr : &*found;
}

const NamedTheme& default_theme() {
    return NAMED_THEMES.front();
}

ThemeEntry resolve_theme(std::string_view id) {
    if (const NamedTheme* named = named_theme(id)) {
        return {.kind = id == DEFAULT_THEME ? ThemeKind::Default : ThemeKind::Named, .named = named};
    }
    if (const HolidayFamily* family = holiday_family(id)) {
        return {.kind = ThemeKind::Holiday, .holiday = family};
    }
    if (id.starts_with(TEAM_THEME_PREFIX)) {
        if (const CollegeTeam* team = find_college_team(id.substr(TEAM_THEME_PREFIX.size()))) {
            return {.kind = ThemeKind::Team, .team = team};
        }
    }
    return {.kind = ThemeKind::Default, .named = &default_theme()};
}

bool is_theme_id(std::string_view id) {
    return id == DEFAULT_THEME || resolve_theme(id).kind != ThemeKind::Default;
}

std::vector<std::string> theme_ids() {
    std::vector<std::string> ids;
    ids.reserve(NAMED_THEMES.size() + COLLEGE_TEAMS.size() + HOLIDAY_FAMILIES.size());
    for (const NamedTheme& named : NAMED_THEMES) ids.emplace_back(named.id);
    for (const CollegeTeam& team : COLLEGE_TEAMS) {
        ids.push_back(std::string(TEAM_THEME_PREFIX) + std::string(team.key));
    }
    for (const HolidayFamily& family : HOLIDAY_FAMILIES) ids.emplace_back(family.key);
    return ids;
}

std::optional<ThemePalette> theme_palette(std::string_view id) {
    const ThemeEntry entry = resolve_theme(id);
    switch (entry.kind) {
        case ThemeKind::Default:
        case ThemeKind::Named:
            if (entry.named->palette != nullptr) return *entry.named->palette;
            return std::nullopt;
        case ThemeKind::Team: return college_palette(*entry.team);
        case ThemeKind::Holiday: return std::nullopt;
    }
    return std::nullopt;
}

const HolidayFamily* holiday_family(std::string_view id) {
    const auto found = std::find_if(HOLIDAY_FAMILIES.begin(), HOLIDAY_FAMILIES.end(),
                                    [id](const HolidayFamily& family) { return family.key == id; });
    return found == HOLIDAY_FAMILIES.end() ? nullptr : &*found;
}

const CollegeTeam* find_college_team(std::string_view key) {
    const auto found = std::find_if(COLLEGE_TEAMS.begin(), COLLEGE_TEAMS.end(),
                                    [key](const CollegeTeam& team) { return team.key == key; });
    return found == COLLEGE_TEAMS.end() ? nullptr : &*found;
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
