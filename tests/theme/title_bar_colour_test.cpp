#include "theme/title_bar_colour.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavlin::theme {
namespace {

struct HeaderCase {
    std::string id;
    std::string light;
    std::string dark;
};

TEST(TitleBarColour, colours_per_theme_and_mode) {
    const HeaderCase cases[] = {
        {"default", "#FFFFFF", "#1F1F1F"},
        {"fsu", "#782F40", "#571F2E"},
        {"halvik", "#003C4E", "#003C4E"},
        {"tokyo", "#165E83", "#0A0C18"},
        {"darcula", "#2B2B2B", "#2B2B2B"},
        // Holidays: the light and the dark header slots of the record.
        {"halloween", "#241612", "#1E1030"},
        {"fourth-of-july", "#1B2A6B", "#0B1D4A"},
        // Teams: the brand, and the deep colour shaded by 0.55.
        {"team-alabama", "#A60C31", "#390411"},
        {"team-missouri", "#8A6508", "#2F2303"},
        // Outside the catalogue: the default colours.
        {"Tokyo", "#FFFFFF", "#1F1F1F"},
        {"team-nowhere", "#FFFFFF", "#1F1F1F"},
        {"", "#FFFFFF", "#1F1F1F"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex_text(chrome_header(c.id, ColourMode::Light)), c.light) << c.id;
        EXPECT_EQ(hex_text(chrome_header(c.id, ColourMode::Dark)), c.dark) << c.id;
    }
}

}  // namespace
}  // namespace tavlin::theme
