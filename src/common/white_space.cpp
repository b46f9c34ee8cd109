#include "common/white_space.hpp"

#include <algorithm>
#include <array>
#include <string>

namespace tavlin {
namespace {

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
    // Decided from the first bytes alone, without a search: this runs once
    // for every character of a title that may be megabytes of blanks.
    if (text.empty()) return 0;
    const auto at = [&](std::size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0; };
    const unsigned char lead = at(0);
    if (lead == ' ' || (lead >= '\t' && lead <= '\r')) return 1;
    if (lead == 0xC2) return at(1) == 0x85 || at(1) == 0xA0 ? 2 : 0;
    if (lead < 0xE1 || lead > 0xE3) return 0;
    const unsigned char second = at(1);
    const unsigned char third = at(2);
    bool white = false;
    if (lead == 0xE1) white = second == 0x9A && third == 0x80;
    if (lead == 0xE2)
        white = (second == 0x80 && ((third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 ||
                                    third == 0xAF)) ||
                (second == 0x81 && third == 0x9F);
    if (lead == 0xE3) white = second == 0x80 && third == 0x80;
    return white ? 3 : 0;
}

std::string_view trim_white_space_front(std::string_view text) {
    // One pass: a character removed is never looked at again.
    while (const std::size_t white = white_space_at_front(text)) text.remove_prefix(white);
    return text;
}

std::string_view trim_white_space_back(std::string_view text) {
    // Every encoding starts with a byte that cannot continue a sequence, so
    // the last one, two or three bytes are a white-space character exactly
    // when they read as one from their start.
    for (;;) {
        std::size_t white = 0;
        for (std::size_t length = 1; length <= 3 && length <= text.size() && white == 0; ++length)
            if (white_space_at_front(text.substr(text.size() - length)) == length) white = length;
        if (white == 0) return text;
        text.remove_suffix(white);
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
