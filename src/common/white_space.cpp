#include "common/white_space.hpp"

#include <array>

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

}  // namespace

std::size_t white_space_at_front(std::string_view text) {
    for (auto white : WHITE_SPACE_UTF8)
        if (text.starts_with(white)) return white.size();
    return 0;
}

std::string_view trim_white_space_front(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (auto white : WHITE_SPACE_UTF8) {
            if (text.starts_with(white)) {
                text.remove_prefix(white.size());
                trimmed = true;
            }
        }
    }
    return text;
}

std::string_view trim_white_space_back(std::string_view text) {
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (auto white : WHITE_SPACE_UTF8) {
            if (text.ends_with(white)) {
                text.remove_suffix(white.size());
                trimmed = true;
            }
        }
    }
    return text;
}

std::string_view trim_white_space(std::string_view text) { return trim_white_space_back(trim_white_space_front(text)); }

bool is_valid_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        char32_t value = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            length = 1, value = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (at + length > text.size()) return false;
        for (std::size_t i = 1; i < length; ++i) {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if ((next & 0xC0) != 0x80) return false;
            value = (value << 6) | (next & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        at += length;
    }
    return true;
}

}  // namespace tavlin
