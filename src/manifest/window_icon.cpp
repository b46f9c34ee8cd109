#include "manifest/window_icon.hpp"

#include <array>

#include "manifest/icon_artwork.hpp"

namespace tavlin::manifest {

namespace {

constexpr std::size_t WINDOW_ICON_BYTES = std::size_t{WINDOW_ICON_SIZE} * WINDOW_ICON_SIZE * 4;

// Drawn by the compiler; the program carries only the finished pixels.
constexpr std::array<std::uint8_t, WINDOW_ICON_BYTES> WINDOW_ICON_PIXELS = [] {
    std::array<std::uint8_t, WINDOW_ICON_BYTES> pixels{};
    icon_artwork::draw(WINDOW_ICON_SIZE, pixels);
    return pixels;
}();

}  // namespace

window_shell::Icon window_icon() { return {WINDOW_ICON_SIZE, WINDOW_ICON_SIZE, WINDOW_ICON_PIXELS}; }

}  // namespace tavlin::manifest
