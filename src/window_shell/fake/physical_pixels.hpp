#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "window_shell/geometry.hpp"

namespace tavlin::window_shell::fake {

// Logical to physical pixels, rounded to the nearest pixel as a toolkit
// does; sizes are never negative.
inline std::uint32_t physical_length(double logical, double scale) {
    return static_cast<std::uint32_t>(std::lround(std::max(logical * scale, 0.0)));
}

inline PhysicalSize physical_size(LogicalSize size, double scale) {
    return {physical_length(size.width, scale), physical_length(size.height, scale)};
}

inline PhysicalPoint physical_point(LogicalPoint point, double scale) {
    return {static_cast<std::int32_t>(std::lround(point.x * scale)),
            static_cast<std::int32_t>(std::lround(point.y * scale))};
}

}  // namespace tavlin::window_shell::fake
