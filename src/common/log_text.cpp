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
        // E2 80 A8/A9 is U+2028/U+2029.
        if (byte == 0xC2 && byte_at(at + 1) <= 0x9F) {
            append_code_point(out, byte_at(at + 1));
            at += 1;
            continue;
        }
        if (byte == 0xE2 && byte_at(at + 1) == 0x80 && (byte_at(at + 2) == 0xA8 || byte_at(at + 2) == 0xA9)) {
            append_code_point(out, 0x2000u + byte_at(at + 2) - 0x80u);
            at += 2;
            continue;
        }
        out += static_cast<char>(byte);
    }
    return out;
}

std::string logged_name(std::string_view name) { return log_escaped(cut_characters(name, LOGGED_NAME_CHARACTERS)); }

std::string logged_host(std::string_view host) { return log_escaped(host); }

}  // namespace tavlin
