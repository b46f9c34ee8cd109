#include "shell/unread_badge.hpp"

#include <array>
#include <charconv>
#include <limits>

#include "shell/web_view_profiles.hpp"

namespace tavlin {

namespace {

// The UTF-8 encodings of every character with the Unicode White_Space
// property. Each starts with a byte that cannot continue another sequence,
// so matching them byte for byte is safe on malformed text as well.
constexpr std::array<std::string_view, 25> WHITE_SPACE_UTF8 = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

enum class TextEnd : std::uint8_t { Front, Back };

std::string_view trim_white_space(std::string_view text, TextEnd end) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (auto white : WHITE_SPACE_UTF8) {
            if (end == TextEnd::Front && text.starts_with(white)) {
                text.remove_prefix(white.size());
                trimmed = true;
            } else if (end == TextEnd::Back && text.ends_with(white)) {
                text.remove_suffix(white.size());
                trimmed = true;
            }
        }
    }
    return text;
}

// A signed 64-bit decimal: one optional sign, then ASCII digits only. A
// negative value is no count; "-0" is zero.
std::optional<std::int64_t> parse_count(std::string_view text) {
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (negative) return magnitude == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    if (magnitude > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

}  // namespace

std::optional<std::int64_t> parse_badge_count(std::string_view title) {
    const std::string_view rest = trim_white_space(title, TextEnd::Front);
    if (!rest.starts_with('(')) return std::nullopt;
    const auto close = rest.find(')', 1);
    if (close == std::string_view::npos) return std::nullopt;
    const auto inside = trim_white_space(trim_white_space(rest.substr(1, close - 1), TextEnd::Front), TextEnd::Back);
    return parse_count(inside);
}

void tavlin_set_badge(window_shell::WindowShell& app, const std::string& title) {
    // The badge is shown through the main window; without it the badge
    // stays as it is.
    const std::string main{MAIN_LABEL};
    if (!app.window_exists(main)) return;
    (void)app.set_badge(main, parse_badge_count(title));
}

}  // namespace tavlin
