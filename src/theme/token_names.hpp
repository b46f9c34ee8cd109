#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tavlin::theme {

// The Teams design tokens that both variants of a theme set, in the order of
// their declarations in a sheet. The dark list, the light list and the fsu
// dark block all use these names in this order, so they live in one place.
inline constexpr std::size_t TOKEN_COUNT = 108;

extern const std::array<std::string_view, TOKEN_COUNT> TOKEN_NAMES;

}  // namespace tavlin::theme
