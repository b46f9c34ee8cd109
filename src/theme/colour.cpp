/*
 * Parses and prints hex colours and derives new colours from them: linear luminance, the contrast
 * ratio of two colours, moves towards white, black or another colour, and bounded searches that
 * step a colour until it meets a contrast threshold. Every derived channel passes through
 * to_channel, so rounding and clamping are the same everywhere. lift and sink share search;
 * dark_own_bubble runs its own loop because it must meet two contrast tests at once.
 */
#include "theme/colour.hpp"

#include <algorithm>
#include <cmath>

namespace tavlin::theme {
namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The channel at `at`; a pair that is not two hexadecimal digits, or that
// the text is too short to hold, reads as 0.
std::uint8_t channel_at(std::string_view digits, std::size_t at) {
    // For example, "12345" read at 4 needs 6 characters but has 5, so that channel is 0.
    if (digits.size() < at + 2) return 0;
    const int high = hex_digit(digits[at]);
    const int low = hex_digit(digits[at + 1]);
    if (high < 0 || low < 0) return 0;
    return static_cast<std::uint8_t>(high * 16 + low);
}

// Halves go away from zero (std::round), then the value is clamped to a
// channel. NaN cannot arise from the callers' fractions but maps to 0.
std::uint8_t to_channel(double value) {
    const double rounded = std::round(value);
    // One test rejects negatives, zero and NaN, since NaN compares false.
    if (!(rounded > 0.0)) return 0;
    if (rounded > 255.0) return 255;
    return static_cast<std::uint8_t>(rounded);
}

double linear_channel(std::uint8_t channel) {
    const double v = channel / 255.0;
    // Channel 10 gives v ≈ 0.03922, under the threshold, so the result is 0.03922 / 12.92 ≈
    // 0.00304.
    if (v <= 0.03928) return v / 12.92;
    return std::pow((v + 0.055) / 1.055, 2.4);
}

// The bounded contrast search of lift and sink: at most 24 steps, each
// preceded by a test, the colour after the 24th returned untested.
template <class Step>
Rgb search(Rgb colour, Rgb reference, double threshold, Step step) {
    constexpr int MAX_STEPS = 24;
    Rgb x = colour;
    for (int steps = 0; steps < MAX_STEPS; ++steps) {
        if (contrast(x, reference) >= threshold) return x;
        x = step(x);
    }
    return x;
}

}  // namespace

Rgb rgb(std::string_view text) {
    const auto first_digit = text.find_first_not_of('#');
    // Empty or all-"#" text leaves no digits, so every channel reads 0.
    const std::string_view digits = first_digit == std::string_view::npos ? std::string_view{} : text.substr(first_digit);
    return Rgb{channel_at(digits, 0), channel_at(digits, 2), channel_at(digits, 4)};
}

std::string hex_text(Rgb colour) {
    static constexpr char DIGITS[] = "0123456789ABCDEF";
    std::string text(7, '#');
    const std::uint8_t channels[] = {colour.r, colour.g, colour.b};
    for (std::size_t i = 0; i < 3; ++i) {
        text[1 + 2 * i] = DIGITS[channels[i] >> 4];
        text[2 + 2 * i] = DIGITS[channels[i] & 0x0F];
    }
    return text;
}

double luminance(Rgb colour) {
    const double red = 0.2126 * linear_channel(colour.r);
    const double green = 0.7152 * linear_channel(colour.g);
    const double blue = 0.0722 * linear_channel(colour.b);
    return (red + green) + blue;
}

double contrast(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // Symmetric in a and b, from 1 for equal luminance up to (1 + 0.05) / (0 + 0.05) = 21 for
    // white against black.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Rgb best_text_on(Rgb background) {
    // Ties go to BLACK.
    return contrast(background, BLACK) >= contrast(background, WHITE) ? BLACK : WHITE;
}

Rgb tint(Rgb colour, double t) {
    auto channel = [t](std::uint8_t x) {
        // Moves a channel the fraction t of its distance to 255: 100 with t 0.12 gives 100 + 155 ×
        // 0.12 = 118.6, rounded to 119.
        const double distance = 255.0 - x;
        const double moved = distance * t;
        return to_channel(moved + x);
    };
    return Rgb{channel(colour.r), channel(colour.g), channel(colour.b)};
}

Rgb shade(Rgb colour, double t) {
    // Scales a channel towards 0: 200 with t 0.88 gives 176.
    auto channel = [t](std::uint8_t x) { return to_channel(x * t); };
    return Rgb{channel(colour.r), channel(colour.g), channel(colour.b)};
}

Rgb mix(Rgb a, Rgb b, double t) {
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        const double difference = static_cast<double>(to) - static_cast<double>(from);
        const double moved = difference * t;
        return to_channel(moved + from);
    };
    return Rgb{channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b)};
}

Rgb lift(Rgb colour, Rgb reference, double threshold) {
    return search(colour, reference, threshold, [](Rgb x) { return tint(x, 0.12); });
}

Rgb sink(Rgb colour, Rgb reference, double threshold) {
    return search(colour, reference, threshold, [](Rgb x) { return shade(x, 0.88); });
}

Rgb dark_own_bubble(Rgb accent, Rgb raised, Rgb text) {
    constexpr int MAX_STEPS = 24;
    // Starts halfway between accent and raised, then darkens by shade(0.88) until both the given
    // text and white reach 4.5:1 on it. After 24 steps the last colour is returned untested.
    Rgb x = mix(accent, raised, 0.5);
    for (int steps = 0; steps < MAX_STEPS; ++steps) {
        if (contrast(text, x) >= 4.5 && contrast(x, WHITE) >= 4.5) return x;
        x = shade(x, 0.88);
    }
    return x;
}

}  // namespace tavlin::theme
