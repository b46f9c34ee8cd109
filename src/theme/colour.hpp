#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Colour arithmetic of the theme engine. Every derived colour ends up as
// text in a style sheet, so each step is one IEEE double operation (the
// build forbids fused multiply-add) and rounding is fixed: halves away from
// zero, clamped to 0..255.
namespace tavlin::theme {

struct Rgb {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb WHITE{255, 255, 255};
inline constexpr Rgb BLACK{0, 0, 0};

Rgb rgb(std::string_view text);
std::string hex_text(Rgb colour);
double luminance(Rgb colour);
double contrast(Rgb a, Rgb b);
Rgb best_text_on(Rgb background);
Rgb tint(Rgb colour, double t);
Rgb shade(Rgb colour, double t);
Rgb mix(Rgb a, Rgb b, double t);
Rgb lift(Rgb colour, Rgb reference, double threshold);
Rgb sink(Rgb colour, Rgb reference, double threshold);
Rgb dark_own_bubble(Rgb accent, Rgb raised, Rgb text);

}  // namespace tavlin::theme
