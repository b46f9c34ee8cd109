#pragma once

#include <cstdint>
#include <string_view>

namespace tavlin::theme {

// Which variant of a theme a page or a title bar shows.
enum class ColourMode : std::uint8_t { Light, Dark };

// The mode word of log lines and of the stored mode: "dark" or "light".
constexpr std::string_view mode_word(ColourMode mode) {
    return mode == ColourMode::Dark ? "dark" : "light";
}

}  // namespace tavlin::theme
