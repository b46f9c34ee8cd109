#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window_shell/geometry.hpp"

namespace tavlin::window_shell::gtk {

// The style sheet that paints one window's header bar, found by its unique
// widget name: the background colour when one is set, and text and button
// colours that stay readable on a dark or a light bar. Pure.
std::string title_bar_css(std::string_view widget_name, std::optional<Colour> background,
                          Appearance appearance);

// The desktop's light or dark look, from GTK's theme name and its
// dark-variant preference. Pure.
Appearance desktop_appearance(std::string_view theme_name, bool prefers_dark);

}  // namespace tavlin::window_shell::gtk
