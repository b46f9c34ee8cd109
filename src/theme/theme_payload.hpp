#pragma once

#include <string>
#include <string_view>

namespace tavlin::theme {

// The JSON object {"light":<sheet>,"dark":<sheet>} that carries both style
// sheets of a theme to the Teams page; the page installs the one that
// matches its colour mode. Both sheets are empty for "default" and for any
// text outside the catalogue.
using ThemePayload = std::string;

// The payload of a theme id, built anew on every call: the same id always
// gives the same bytes. Pure; any thread.
ThemePayload theme_css_json(std::string_view id);

}  // namespace tavlin::theme
