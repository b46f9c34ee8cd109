#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavlin::manifest {

// A semantic version (semver.org 2.0.0). The two optional parts are empty
// when the text has none.
struct Version {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::string_view pre_release;
    std::string_view build_metadata;
    bool operator==(const Version&) const = default;
};

namespace semver_detail {

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// A numeric part: digits without a leading zero, small enough for 64 bits.
constexpr std::optional<std::uint64_t> parse_number(std::string_view text) {
    if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        if (!is_digit(c)) return std::nullopt;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

// Dot-separated non-empty identifiers. Pre-release identifiers that are all
// digits must not have a leading zero; build identifiers may.
enum class NumericRule : std::uint8_t { NoLeadingZero, AnyDigits };

constexpr bool valid_identifiers(std::string_view text, NumericRule rule) {
    if (text.empty()) return false;
    while (true) {
        const auto dot = text.find('.');
        const auto identifier = text.substr(0, dot);
        if (identifier.empty()) return false;
        bool all_digits = true;
        for (char c : identifier) {
            if (!is_identifier_char(c)) return false;
            all_digits = all_digits && is_digit(c);
        }
        if (all_digits && rule == NumericRule::NoLeadingZero && identifier.size() > 1 && identifier[0] == '0')
            return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

}  // namespace semver_detail

// Parses the whole text strictly; anything else (blanks, a "v" prefix,
// missing parts, leading zeros) gives none. Any thread; usable at compile
// time.
constexpr std::optional<Version> parse_semver(std::string_view text) {
    using namespace semver_detail;
    Version version;
    if (const auto plus = text.find('+'); plus != std::string_view::npos) {
        version.build_metadata = text.substr(plus + 1);
        if (!valid_identifiers(version.build_metadata, NumericRule::AnyDigits)) return std::nullopt;
        text = text.substr(0, plus);
    }
    if (const auto dash = text.find('-'); dash != std::string_view::npos) {
        version.pre_release = text.substr(dash + 1);
        if (!valid_identifiers(version.pre_release, NumericRule::NoLeadingZero)) return std::nullopt;
        text = text.substr(0, dash);
    }
    const auto first_dot = text.find('.');
    if (first_dot == std::string_view::npos) return std::nullopt;
    const auto second_dot = text.find('.', first_dot + 1);
    if (second_dot == std::string_view::npos) return std::nullopt;
    const auto major = parse_number(text.substr(0, first_dot));
    const auto minor = parse_number(text.substr(first_dot + 1, second_dot - first_dot - 1));
    const auto patch = parse_number(text.substr(second_dot + 1));
    if (!major || !minor || !patch) return std::nullopt;
    version.major = *major;
    version.minor = *minor;
    version.patch = *patch;
    return version;
}

}  // namespace tavlin::manifest
