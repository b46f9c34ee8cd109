#pragma once

#include <string_view>

#include "theme/colour.hpp"
#include "theme/colour_mode.hpp"

namespace tavlin::theme {

// The colour of the transparent title bar of the main and Copilot windows
// for a theme id and mode; ids outside the catalogue get the default
// colours. Pure; any thread.
Rgb chrome_header(std::string_view theme_id, ColourMode mode);

}  // namespace tavlin::theme
