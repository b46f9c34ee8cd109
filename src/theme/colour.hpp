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

// A colour written "#RRGGBB" in a constant table. Evaluated at compile time,
// so a mistyped table entry fails the build instead of painting black.
consteval Rgb colour_literal(std::string_view text) {
    if (text.size() != 7 || text[0] != '#') {
        throw "a colour literal is # followed by six hexadecimal digits";
    }
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        throw "not a hexadecimal digit";
    };
    auto pair = [&](std::size_t at) {
        return static_cast<std::uint8_t>(digit(text[at]) * 16 + digit(text[at + 1]));
    };
    return Rgb{pair(1), pair(3), pair(5)};
}

// All operations are pure; any thread may call them.

// Leading "#" signs are skipped; each of the three digit pairs that does not
// read as hexadecimal gives 0, and so does a pair missing from a short text.
Rgb rgb(std::string_view text);
// "#" and six upper-case hexadecimal digits.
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
