/*
 * Checks how menu text becomes GTK text: ampersand mnemonics in labels turn into underscore
 * mnemonics, and accelerator strings turn into GTK accelerator names, or nothing when they cannot
 * be converted.
 */
#include "window_shell/gtk/menu_text.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell::gtk {
namespace {

// A doubled ampersand gives a literal &, a single one puts _ before the next character, a literal
// underscore is doubled, and a trailing & is dropped; "&&&x" yields & from the pair and _x from
// the third.
TEST(MenuText, converts_ampersand_mnemonics_to_gtk_syntax) {
    const std::pair<const char*, const char*> cases[] = {
        {"Reset Cache && Reload (signs out of all services)", "Reset Cache & Reload (signs out of all services)"},
        {"FSU Garnet && Gold", "FSU Garnet & Gold"},
        {"Texas A&&M (Aggies)", "Texas A&M (Aggies)"},
        {"&Open", "_Open"},
        {"snake_case", "snake__case"},
        {"trailing &", "trailing "},
        {"&&&x", "&_x"},
        {"", ""},
    };
    for (const auto& [label, expected] : cases) EXPECT_EQ(gtk_mnemonic_label(label), expected) << label;
}

// Primary, Shift, Ctrl and Alt become GTK modifiers, letters are lowercased, and brackets and Plus
// become key names; an unknown modifier, an empty key or an unnamed symbol gives nullopt.
TEST(MenuText, converts_accelerators_in_gtk_modifier_names) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Primary+[", "<Primary>bracketleft"},
        {"Primary+]", "<Primary>bracketright"},
        {"Primary+R", "<Primary>r"},
        {"Primary+Shift+R", "<Primary><Shift>r"},
        {"Ctrl+Alt+F5", "<Control><Alt>F5"},
        {"Primary+Plus", "<Primary>plus"},
        {"Hyper+R", std::nullopt},
        {"Cmd+R", std::nullopt},
        {"Primary+", std::nullopt},
        {"Primary+@#", std::nullopt},
    };
    for (const auto& [accelerator, expected] : cases)
        EXPECT_EQ(gtk_accelerator(accelerator), expected) << accelerator;
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
