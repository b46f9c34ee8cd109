#include "common/log_text.hpp"

#include <charconv>

#include "common/text_cut.hpp"
#include "common/white_space.hpp"

namespace tavlin {
namespace {

void append_code_point(std::string& out, unsigned code_point) {
    char digits[8];
    const auto written = std::to_chars(digits, digits + sizeof digits, code_point, 16);
    out += "\\u{";
    out.append(digits, written.ptr);
    out += '}';
}

// The line and paragraph separators and the bidi controls of U+2000..U+207F
// (the Arabic letter mark, U+061C, is the other one).
bool is_escaped_format_character(unsigned code_point) {
    return code_point == 0x200E || code_point == 0x200F || code_point == 0x2028 || code_point == 0x2029 ||
           (code_point >= 0x202A && code_point <= 0x202E) || (code_point >= 0x2066 && code_point <= 0x2069);
}

// The first `count` bytes of the text, or fewer so that no UTF-8 character
// is split; bytes that are not UTF-8 are cut where they stand.
std::string_view cut_bytes(std::string_view text, std::size_t count) {
    if (text.size() <= count) return text;
    std::size_t at = count;
    // A character is at most four bytes: at most three continuation bytes
    // go back with its lead.
    for (std::size_t back = 1; back <= 3 && at >= back; ++back) {
        const auto byte = static_cast<unsigned char>(text[at - back]);
        if ((byte & 0xC0) == 0x80) continue;
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        if (length > back) at -= back;
        break;
    }
    return text.substr(0, at);
}

}  // namespace

std::string log_escaped(std::string_view text) {
    std::string mended;
    if (!is_valid_utf8(text)) {
        mended = utf8_lossy(text);
        text = mended;
    }
    const auto byte_at = [&](std::size_t at) { return at < text.size() ? static_cast<unsigned char>(text[at]) : 0; };
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const unsigned char byte = byte_at(at);
        switch (byte) {
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            case '\t': out += "\\t"; continue;
            case '\\': out += "\\\\"; continue;
            default: break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            append_code_point(out, byte);
            continue;
        }
        // The text is valid UTF-8 here: C2 80..9F is U+0080..U+009F, and
        // E2 80 xx / E2 81 xx is U+2000..U+207F.
        if (byte == 0xC2 && byte_at(at + 1) <= 0x9F) {
            append_code_point(out, byte_at(at + 1));
            at += 1;
            continue;
        }
        // D8 9C is U+061C, the Arabic letter mark, a bidi control.
        if (byte == 0xD8 && byte_at(at + 1) == 0x9C) {
            append_code_point(out, 0x61C);
            at += 1;
            continue;
        }
        if (byte == 0xE2 && (byte_at(at + 1) == 0x80 || byte_at(at + 1) == 0x81)) {
            const unsigned code_point = 0x2000u + (byte_at(at + 1) - 0x80u) * 0x40u + (byte_at(at + 2) - 0x80u);
            if (is_escaped_format_character(code_point)) {
                append_code_point(out, code_point);
                at += 2;
                continue;
            }
        }
        out += static_cast<char>(byte);
    }
    return out;
}

std::string logged_name(std::string_view name) { return log_escaped(cut_characters(name, LOGGED_NAME_CHARACTERS)); }

std::string logged_host(std::string_view host) {
    if (host.size() <= LOGGED_HOST_BYTES) return log_escaped(host);
    return log_escaped(cut_bytes(host, LOGGED_HOST_BYTES)) + "\u2026(" + std::to_string(host.size()) + " bytes)";
}

}  // namespace tavlin
