#pragma once

#include "window_shell/geometry.hpp"

namespace tavlin::manifest {

inline constexpr std::uint32_t WINDOW_ICON_SIZE = 32;

// The default window icon: 32 x 32 RGBA pixels built into the program; the
// returned icon refers to them without copying. Any thread.
window_shell::Icon window_icon();

}  // namespace tavlin::manifest
