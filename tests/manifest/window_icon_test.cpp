/*
 * Tests the window icon from window_icon(): its 32 by 32 RGBA size, transparent corners, and an
 * opaque white glyph on a blue-dominated tile. It also checks that alpha along the rim is
 * unpremultiplied and that the alpha channel is symmetric left to right. pixel_at reads one pixel
 * from the row-major byte buffer.
 */
#include "manifest/window_icon.hpp"

#include <cstddef>

#include <gtest/gtest.h>

namespace tavlin::manifest {
namespace {

struct Pixel {
    std::uint8_t red, green, blue, alpha;
};

Pixel pixel_at(const window_shell::Icon& icon, std::uint32_t column, std::uint32_t row) {
    // Row-major order with 4 bytes per pixel. Pixel (6, 20) starts at (20 × 32 + 6) × 4 = 2584.
    // Widening to std::size_t first keeps the product from wrapping in 32 bits.
    const std::size_t offset = (std::size_t{row} * icon.width + column) * 4;
    return {icon.rgba[offset], icon.rgba[offset + 1], icon.rgba[offset + 2], icon.rgba[offset + 3]};
}

TEST(WindowIcon, is_32_by_32_rgba_pixels) {
    const auto icon = window_icon();
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(WindowIcon, has_transparent_corners_and_an_opaque_white_glyph_on_indigo) {
    const auto icon = window_icon();
    // (2, 2) checks that the transparent area reaches in from the corner, not just the outermost
    // pixel.
    for (const auto& [column, row] : {std::pair{0u, 0u}, {31u, 0u}, {0u, 31u}, {31u, 31u}, {2u, 2u}}) {
        EXPECT_EQ(pixel_at(icon, column, row).alpha, 0) << column << ',' << row;
    }
    // The crossbar and the stem of the "T".
    for (const auto& [column, row] : {std::pair{10u, 9u}, {16u, 10u}, {16u, 20u}}) {
        const Pixel glyph = pixel_at(icon, column, row);
        EXPECT_EQ(glyph.alpha, 255);
        EXPECT_EQ(glyph.red, 255);
        EXPECT_EQ(glyph.blue, 255);
    }
    // The tile beside the stem.
    const Pixel tile = pixel_at(icon, 6, 20);
    EXPECT_EQ(tile.alpha, 255);
    // The tile counts as indigo when its blue exceeds both red and green by more than 60.
    EXPECT_GT(tile.blue, tile.red + 60);
    EXPECT_GT(tile.blue, tile.green + 60);
}

// Alpha is not premultiplied: the anti-aliased rim of the tile keeps the
// tile's colour and only its alpha falls off.
TEST(WindowIcon, anti_aliases_the_rim_without_premultiplying) {
    const auto icon = window_icon();
    int partial = 0;
    for (std::uint32_t row = 0; row < icon.height; ++row) {
        for (std::uint32_t column = 0; column < icon.width; ++column) {
            const Pixel p = pixel_at(icon, column, row);
            // Only partly transparent pixels are checked. Premultiplying would scale blue down
            // with alpha, so blue above 150 and above red shows the colour was kept.
            if (p.alpha == 0 || p.alpha == 255) continue;
            ++partial;
            EXPECT_GT(p.blue, 150) << column << ',' << row;
            EXPECT_GT(p.blue, p.red) << column << ',' << row;
        }
    }
    // At least 8 partial pixels are required, so the loop cannot pass by finding no rim at all.
    EXPECT_GE(partial, 8);
}

TEST(WindowIcon, is_left_right_symmetric_in_shape) {
    const auto icon = window_icon();
    for (std::uint32_t row = 0; row < icon.height; ++row) {
        // Only alpha is compared, so the shape must mirror even where the colours do not. With
        // width 32, columns 0–15 pair with 31–16.
        for (std::uint32_t column = 0; column < icon.width / 2; ++column) {
            EXPECT_EQ(pixel_at(icon, column, row).alpha, pixel_at(icon, icon.width - 1 - column, row).alpha)
                << column << ',' << row;
        }
    }
}

}  // namespace
}  // namespace tavlin::manifest
