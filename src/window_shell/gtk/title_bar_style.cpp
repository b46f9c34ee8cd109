/*
 * Builds the GTK style sheet text that colours one window's header bar, and picks light or dark
 * from the desktop's theme. Every rule is scoped to "headerbar#<widget_name>", so the sheet
 * touches only the bar with that name. The text colours follow the appearance, so
 * desktop_appearance's result is meant to be passed to title_bar_css.
 */
#include "window_shell/gtk/title_bar_style.hpp"

#include <cctype>

namespace tavlin::window_shell::gtk {
namespace {

std::string rgb(Colour colour) {
    return "rgb(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue) + ")";
}

}  // namespace

std::string title_bar_css(std::string_view widget_name, std::optional<Colour> background,
                          Appearance appearance) {
    const std::string bar = "headerbar#" + std::string(widget_name);
    const std::string foreground =
        appearance == Appearance::Dark ? "rgba(255,255,255,0.92)" : "rgba(0,0,0,0.85)";
    std::string css;
    // Without a background the theme keeps painting the bar. With one, the :backdrop rule keeps an
    // unfocused window's bar the same colour, and the matching border colour leaves no visible
    // edge.
    if (background) {
        css += bar + ", " + bar + ":backdrop { background-image: none; background-color: " + rgb(*background) +
               "; box-shadow: none; border-color: " + rgb(*background) + "; }\n";
    }
    css += bar + " label, " + bar + " button, " + bar + " image { color: " + foreground +
           "; text-shadow: none; -gtk-icon-shadow: none; }\n";
    css += bar + " button { background-image: none; background-color: transparent; border-color: transparent; "
                 "box-shadow: none; }\n";
    // Hover lightens buttons on a dark bar and darkens them on a light one.
    css += bar + " button:hover { background-color: " +
           std::string(appearance == Appearance::Dark ? "rgba(255,255,255,0.15)" : "rgba(0,0,0,0.10)") + "; }\n";
    return css;
}

Appearance desktop_appearance(std::string_view theme_name, bool prefers_dark) {
    // Dark themes are named "<theme>-dark" ("Adwaita-dark") or take the
    // ":dark" variant suffix.
    std::string name(theme_name);
    // Lower-casing lets "Adwaita-Dark" match as well. For example, theme "Adwaita-dark" with
    // prefers_dark false still yields Dark.
    for (auto& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    const bool dark_theme = name.ends_with("-dark") || name.ends_with(":dark");
    return prefers_dark || dark_theme ? Appearance::Dark : Appearance::Light;
}

}  // namespace tavlin::window_shell::gtk
