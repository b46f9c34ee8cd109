#pragma once

#include <string>

#include "theme/named_theme.hpp"

// The Teams sheets of a base theme, put together from its record as
// NamedTheme describes. Pure; any thread.
namespace tavlin::theme {

struct ThemeSheets {
    std::string light;
    std::string dark;
};

// Both sheets of the theme; empty for "default".
ThemeSheets named_theme_sheets(const NamedTheme& theme);

// The fixed start of a written-out dark sheet: two line feeds, the token
// block of its values, then its header and app-bar rules.
std::string fixed_dark_block(const FixedDarkSheet& sheet);

}  // namespace tavlin::theme
