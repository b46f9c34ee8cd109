#pragma once

#include <cstdint>
#include <span>

namespace tavlin::window_shell {

// Logical pixels are device-independent; physical pixels are logical pixels
// times the window's scale factor. Every operation says which one it takes.
struct LogicalSize {
    double width = 0;
    double height = 0;
};
struct LogicalPoint {
    double x = 0;
    double y = 0;
};
struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};
struct PhysicalPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};
// Drop points may fall between pixels, so they are kept as floats.
struct PhysicalPointF {
    double x = 0;
    double y = 0;
};

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Colour&) const = default;
};

enum class Appearance : std::uint8_t { Light, Dark };

// An RGBA image, 8 bits a channel, not premultiplied, rows top to bottom.
struct Icon {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> rgba;
};

}  // namespace tavlin::window_shell
