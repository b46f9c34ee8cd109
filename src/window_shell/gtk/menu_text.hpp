#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavlin::window_shell::gtk {

// Menu labels mark a mnemonic with "&" and show "&&" as one "&"; GTK marks
// it with "_" and shows "__" as one "_". Pure.
std::string gtk_mnemonic_label(std::string_view label);

// "Primary+Shift+R" in GTK's accelerator syntax ("<Primary><Shift>r"). None
// when a part is not understood.
// Pure.
std::optional<std::string> gtk_accelerator(std::string_view accelerator);

}  // namespace tavlin::window_shell::gtk
