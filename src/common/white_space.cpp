#include "common/white_space.hpp"

#include <algorithm>
#include <array>
#include <string>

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

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of bytes, or 0 and in
// bad the length of the maximal invalid part to replace.
std::size_t valid_sequence(std::string_view bytes, std::size_t& bad) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = at(0);
    bad = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= bytes.size()) return 0;
        const unsigned char next = at(i);
        const unsigned char min = i == 1 ? low : 0x80;
        const unsigned char max = i == 1 ? high : 0xBF;
        if (next < min || next > max) return 0;
        bad = i + 1;
    }
    return length;
}

}  // namespace

std::size_t white_space_at_front(std::string_view text) {
    // Each encoding starts with a byte that no other character's encoding
    // starts with, so the first byte picks the one to compare.
    if (text.empty()) return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead == ' ' || (lead >= '\t' && lead <= '\r')) return 1;
    if (lead != 0xC2 && (lead < 0xE1 || lead > 0xE3)) return 0;
    for (auto white : WHITE_SPACE_UTF8)
        if (text.starts_with(white)) return white.size();
    return 0;
}

std::string_view trim_white_space_front(std::string_view text) {
    // One pass: a character removed is never looked at again.
    while (const std::size_t white = white_space_at_front(text)) text.remove_prefix(white);
    return text;
}

std::string_view trim_white_space_back(std::string_view text) {
    // Every encoding ends with a byte that only ends it or continues a
    // sequence, so the last byte tells whether a match is possible.
    for (;;) {
        if (text.empty()) return text;
        const auto last = static_cast<unsigned char>(text.back());
        if (last == ' ' || (last >= '\t' && last <= '\r')) {
            text.remove_suffix(1);
            continue;
        }
        if (last < 0x80 || last > 0xBF) return text;
        std::size_t matched = 0;
        for (auto white : WHITE_SPACE_UTF8) {
            if (white.size() > 1 && text.ends_with(white)) {
                matched = white.size();
                break;
            }
        }
        if (matched == 0) return text;
        text.remove_suffix(matched);
    }
}

std::string_view trim_white_space(std::string_view text) { return trim_white_space_back(trim_white_space_front(text)); }

bool is_valid_utf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t bad = 1;
        const std::size_t length = valid_sequence(text, bad);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string utf8_lossy(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        std::size_t bad = 1;
        if (const std::size_t length = valid_sequence(bytes, bad); length > 0) {
            text.append(bytes.substr(0, length));
            bytes.remove_prefix(length);
        } else {
            text.append(REPLACEMENT);
            bytes.remove_prefix(std::min(bad, bytes.size()));
        }
    }
    return text;
}

bool is_valid_utf8_text(std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t bad = 1;
        const std::size_t length = valid_sequence(bytes, bad);
        if (length == 0) return false;
        bytes.remove_prefix(length);
    }
    return true;
}

}  // namespace tavlin
