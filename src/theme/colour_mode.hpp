#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin::theme {

// Which variant of a theme a page or a title bar shows.
enum class ColourMode : std::uint8_t { Light, Dark };

// The mode word of log lines, of the stored mode and of the pages' reports:
// "dark" or "light".
constexpr std::string_view mode_word(ColourMode mode) {
    return mode == ColourMode::Dark ? "dark" : "light";
}

// The mode a word names: exactly "dark" or "light"; none for any other
// text. Where a mode comes in as text (the stored file, a page's report) it
// is read here once.
constexpr std::optional<ColourMode> mode_from_word(std::string_view word) {
    if (word == "dark") return ColourMode::Dark;
    if (word == "light") return ColourMode::Light;
    return std::nullopt;
}

}  // namespace tavlin::theme
