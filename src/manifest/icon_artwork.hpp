#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The application's icon: a rounded square in indigo, lighter at the top,
// with a bold white "T". It is drawn from shapes, so every size is sharp:
// the window icon is drawn at 32 px when the program is compiled, and the
// desktop icons at their own sizes by the icon writer tool.
namespace tavlin::manifest::icon_artwork {

// Shapes are laid out on a 32-unit grid, so at 32 px and at its multiples
// the straight edges fall on pixel boundaries and stay crisp; only the
// rounded corners need anti-aliasing.
inline constexpr double GRID = 32.0;

struct Rect {
    double left, top, right, bottom;
};

inline constexpr Rect TILE = {1.0, 1.0, 31.0, 31.0};
inline constexpr double TILE_CORNER_RADIUS = 7.0;
inline constexpr Rect T_BAR = {8.0, 8.0, 24.0, 12.0};
inline constexpr Rect T_STEM = {13.0, 12.0, 19.0, 25.0};

struct Rgb {
    double red, green, blue;
};

// #5A62CF at the top edge of the tile to #4049AC at the bottom edge.
inline constexpr Rgb TILE_TOP = {0x5A, 0x62, 0xCF};
inline constexpr Rgb TILE_BOTTOM = {0x40, 0x49, 0xAC};
inline constexpr Rgb GLYPH = {0xFF, 0xFF, 0xFF};

// Samples per pixel along each axis; 8 x 8 samples give 65 levels of
// coverage at the edges.
inline constexpr int SAMPLES = 8;

constexpr bool inside(const Rect& rect, double x, double y) {
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

constexpr double clamp(double value, double low, double high) {
    return value < low ? low : (value > high ? high : value);
}

// Inside the rectangle and within radius of its inner rectangle: the corners
// become quarter circles.
constexpr bool inside_rounded(const Rect& rect, double radius, double x, double y) {
    if (!inside(rect, x, y)) return false;
    const double nearest_x = clamp(x, rect.left + radius, rect.right - radius);
    const double nearest_y = clamp(y, rect.top + radius, rect.bottom - radius);
    const double dx = x - nearest_x;
    const double dy = y - nearest_y;
    return dx * dx + dy * dy <= radius * radius;
}

constexpr Rgb tile_colour(double y) {
    const double t = (y - TILE.top) / (TILE.bottom - TILE.top);
    return {TILE_TOP.red + (TILE_BOTTOM.red - TILE_TOP.red) * t,
            TILE_TOP.green + (TILE_BOTTOM.green - TILE_TOP.green) * t,
            TILE_TOP.blue + (TILE_BOTTOM.blue - TILE_TOP.blue) * t};
}

constexpr std::uint8_t to_channel(double value) {
    if (value <= 0.0) return 0;
    if (value >= 255.0) return 255;
    return static_cast<std::uint8_t>(value + 0.5);
}

// Draws the icon at size x size pixels into rgba (size * size * 4 bytes:
// red, green, blue, alpha, alpha not premultiplied, rows top to bottom).
// Each pixel averages its samples premultiplied and is then divided by its
// coverage, so edge pixels keep the tile's colour with a partial alpha.
constexpr void draw(std::uint32_t size, std::span<std::uint8_t> rgba) {
    const double units_per_pixel = GRID / size;
    const double units_per_sample = units_per_pixel / SAMPLES;
    for (std::uint32_t row = 0; row < size; ++row) {
        for (std::uint32_t column = 0; column < size; ++column) {
            double red = 0, green = 0, blue = 0;
            int covered = 0;
            for (int sy = 0; sy < SAMPLES; ++sy) {
                const double y = row * units_per_pixel + (sy + 0.5) * units_per_sample;
                const Rgb background = tile_colour(y);
                for (int sx = 0; sx < SAMPLES; ++sx) {
                    const double x = column * units_per_pixel + (sx + 0.5) * units_per_sample;
                    if (!inside_rounded(TILE, TILE_CORNER_RADIUS, x, y)) continue;
                    const Rgb colour = inside(T_BAR, x, y) || inside(T_STEM, x, y) ? GLYPH : background;
                    red += colour.red;
                    green += colour.green;
                    blue += colour.blue;
                    ++covered;
                }
            }
            const std::size_t offset = (static_cast<std::size_t>(row) * size + column) * 4;
            if (covered == 0) {
                rgba[offset] = rgba[offset + 1] = rgba[offset + 2] = rgba[offset + 3] = 0;
                continue;
            }
            rgba[offset] = to_channel(red / covered);
            rgba[offset + 1] = to_channel(green / covered);
            rgba[offset + 2] = to_channel(blue / covered);
            rgba[offset + 3] = to_channel(255.0 * covered / (SAMPLES * SAMPLES));
        }
    }
}

}  // namespace tavlin::manifest::icon_artwork
