/*
 * Writes doubles without an exponent. Whole numbers go through snprintf's "%.0f" into a
 * 400-character buffer, and the shortest decimal comes from std::to_chars in fixed form. Both
 * helpers fall back to a plain rounded integer when writing fails.
 */
#include "pages/number_text.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace tavlin::pages {
namespace {

// Wide enough for every double in fixed notation (the largest has 309
// digits).
using NumberBuffer = std::array<char, 400>;

std::string without_decimals(double value) {
    NumberBuffer buffer{};
    // A failed snprintf (a result of 0 or below) gives "0".
    const int written = std::snprintf(buffer.data(), buffer.size(), "%.0f", value);
    return written > 0 ? std::string(buffer.data(), static_cast<std::size_t>(written)) : std::string("0");
}

}  // namespace

std::string whole_number_text(double value) { return without_decimals(value); }

std::string rounded_text(double value) {
    double rounded = std::round(value);
    // std::round(-0.4) is −0, which "%.0f" writes as "-0". Since −0 compares equal to 0, this
    // assignment turns it into +0.
    if (rounded == 0) rounded = 0;  // no "-0"
    return without_decimals(rounded);
}

std::string shortest_decimal(double value) {
    NumberBuffer buffer{};
    auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    // When to_chars fails, the text is the rounded integer rather than nothing.
    if (error != std::errc()) return rounded_text(value);
    return std::string(buffer.data(), end);
}

}  // namespace tavlin::pages
