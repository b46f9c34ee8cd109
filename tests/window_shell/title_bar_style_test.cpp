/*
 * Checks title_bar_css, which builds CSS for one header bar selected by its id, painting a
 * background only when a colour is given, and desktop_appearance, which maps a theme name and a
 * flag to Light or Dark.
 */
#include "window_shell/gtk/title_bar_style.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell::gtk {
namespace {

TEST(TitleBarStyle, paints_only_the_named_header_bar) {
    const auto css = title_bar_css("tavlin-title-bar-7", Colour{0x12, 0x34, 0xab}, Appearance::Dark);
    EXPECT_NE(css.find("headerbar#tavlin-title-bar-7:backdrop {"), std::string::npos);
    // The hex components 0x12, 0x34 and 0xab are written in decimal as 18, 52 and 171.
    EXPECT_NE(css.find("background-color: rgb(18,52,171)"), std::string::npos);
    // Every selector names this bar, never every header bar.
    auto count = [&](std::string_view text) {
        std::size_t n = 0;
        // Restarting the search at at + 1 counts every occurrence, so a selector naming a bare
        // headerbar would raise the first count above the second.
        for (auto at = css.find(text); at != std::string::npos; at = css.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("headerbar"), count("headerbar#tavlin-title-bar-7"));
    // Without a colour only the text and buttons follow the appearance.
    EXPECT_EQ(title_bar_css("x", std::nullopt, Appearance::Light).find("background-color: rgb("), std::string::npos);
}

TEST(TitleBarStyle, reads_the_desktop_appearance) {
    // As these rows show, Dark comes from "dark" after a hyphen or colon, in either case, or from
    // the flag being true. "Darkly" holds the letters without that marker and stays Light, and an
    // empty name is Light.
    EXPECT_EQ(desktop_appearance("Adwaita", false), Appearance::Light);
    EXPECT_EQ(desktop_appearance("Adwaita-dark", false), Appearance::Dark);
    EXPECT_EQ(desktop_appearance("Adwaita:dark", false), Appearance::Dark);
    EXPECT_EQ(desktop_appearance("Yaru-Dark", false), Appearance::Dark);
    EXPECT_EQ(desktop_appearance("Darkly", false), Appearance::Light);
    EXPECT_EQ(desktop_appearance("Adwaita", true), Appearance::Dark);
    EXPECT_EQ(desktop_appearance("", false), Appearance::Light);
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
