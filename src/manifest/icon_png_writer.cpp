// tavlin_icon_png_writer SIZE FILE
//
// Writes the application icon, drawn at SIZE x SIZE pixels, to FILE as PNG.
// The desktop icons are drawn at their own sizes rather than scaled up from
// the 32 px window icon.

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "manifest/icon_artwork.hpp"

namespace {

constexpr std::uint32_t SMALLEST_SIZE = 16;
constexpr std::uint32_t LARGEST_SIZE = 1024;

bool parse_size(std::string_view text, std::uint32_t& size) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() && size >= SMALLEST_SIZE &&
           size <= LARGEST_SIZE;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t size = 0;
    if (argc != 3 || !parse_size(argv[1], size)) {
        std::fprintf(stderr, "usage: tavlin_icon_png_writer SIZE FILE (SIZE from %u to %u)\n", SMALLEST_SIZE,
                     LARGEST_SIZE);
        return 2;
    }
    const char* path = argv[2];

    std::vector<std::uint8_t> rgba(std::size_t{size} * size * 4);
    tavlin::manifest::icon_artwork::draw(size, rgba);

    // The pixbuf borrows the pixels, which outlive it.
    g_autoptr(GdkPixbuf) pixbuf = gdk_pixbuf_new_from_data(rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8,
                                                           static_cast<int>(size), static_cast<int>(size),
                                                           static_cast<int>(size * 4), nullptr, nullptr);
    g_autoptr(GError) error = nullptr;
    if (!gdk_pixbuf_save(pixbuf, path, "png", &error, nullptr)) {
        std::fprintf(stderr, "tavlin_icon_png_writer: cannot write %s: %s\n", path, error->message);
        return 1;
    }
    return 0;
}
