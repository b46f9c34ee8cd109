#include "window_shell/gtk/menu_text.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell::gtk {
namespace {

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

TEST(MenuText, converts_accelerators_with_cmd_as_primary) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"Cmd+[", "<Primary>bracketleft"},
        {"Cmd+]", "<Primary>bracketright"},
        {"Cmd+R", "<Primary>r"},
        {"Cmd+Shift+R", "<Primary><Shift>r"},
        {"Ctrl+Alt+F5", "<Control><Alt>F5"},
        {"Cmd+Plus", "<Primary>plus"},
        {"Hyper+R", std::nullopt},
        {"Cmd+", std::nullopt},
        {"Cmd+@#", std::nullopt},
    };
    for (const auto& [accelerator, expected] : cases)
        EXPECT_EQ(gtk_accelerator(accelerator), expected) << accelerator;
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
