// apply_chrome against the real GTK window shell: the header bar of the
// main window takes the theme's colour and the matching text colour.
#include <gtest/gtest.h>

#include <memory>

#include "gtk_test_support.hpp"
#include "theme/chrome.hpp"
#include "theme/theme_state.hpp"

namespace tavlin::theme {
namespace {

using ChromeGui = window_shell::gtk::testing::GtkShellTest;
using window_shell::gtk::testing::header_background;

TEST_F(ChromeGui, main_header_bar_takes_the_theme_colour) {
    auto theme = std::make_shared<ThemeState>();
    theme->name = "tokyo";
    shell().states().register_state(theme);
    auto mode = std::make_shared<ChromeState>();
    shell().states().register_state(mode);
    build("main");

    apply_chrome(shell());

    GtkWidget* header_bar = title_bar_widget(shell(), "main");
    const GdkRGBA light = header_background(header_bar);
    EXPECT_NEAR(light.red, 22 / 255.0, 1e-3);
    EXPECT_NEAR(light.green, 94 / 255.0, 1e-3);
    EXPECT_NEAR(light.blue, 131 / 255.0, 1e-3);
    // White reads better on tokyo's blue: the bar's text turns light.
    GtkWidget* probe = gtk_button_new_with_label("probe");
    gtk_header_bar_pack_start(GTK_HEADER_BAR(header_bar), probe);
    gtk_widget_show(probe);
    GdkRGBA text{};
    gtk_style_context_get_color(gtk_widget_get_style_context(probe), GTK_STATE_FLAG_NORMAL, &text);
    EXPECT_GT(text.red, 0.9);

    {
        std::lock_guard lock(mode->mutex);
        mode->mode = ColourMode::Dark;
    }
    apply_chrome(shell());
    const GdkRGBA dark = header_background(header_bar);
    EXPECT_NEAR(dark.red, 0x0A / 255.0, 1e-3);
    EXPECT_NEAR(dark.green, 0x0C / 255.0, 1e-3);
    EXPECT_NEAR(dark.blue, 0x18 / 255.0, 1e-3);
    EXPECT_EQ(theme_runtime(shell()).chrome_paint.get(), "tokyo/dark #0a0c18 [main bg:ok th:ok]");
}

}  // namespace
}  // namespace tavlin::theme
