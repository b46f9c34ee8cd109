#include "common/js_string.hpp"

namespace tavlin {

std::string js_string(std::string_view text) {
    static constexpr char HEX_DIGITS[] = "0123456789abcdef";
    std::string literal;
    // Reserves for the unescaped case: the text plus its two quotes.
    literal.reserve(text.size() + 2);
    literal += '"';
    for (const char c : text) {
        switch (c) {
            case '\t': literal += "\\t"; break;
            case '\n': literal += "\\n"; break;
            case '\r': literal += "\\r"; break;
            case '"': literal += "\\\""; break;
            case '\\': literal += "\\\\"; break;
            default: {
                const auto byte = static_cast<unsigned char>(c);
                if (byte < 0x20) {
                    literal += "\\u00";
                    literal += HEX_DIGITS[byte >> 4];
                    literal += HEX_DIGITS[byte & 0x0F];
                } else {
                    literal += c;
                }
            }
        }
    }
    literal += '"';
    return literal;
}

}  // namespace tavlin
