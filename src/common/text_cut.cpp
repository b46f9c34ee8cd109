/*
 * Counts lead bytes and cuts just before the lead byte of the character past `count`, so a
 * multi-byte character is never split.
 */
#include "common/text_cut.hpp"

namespace tavlin {

std::string_view cut_characters(std::string_view text, std::size_t count) {
    // A character takes at least one byte.
    if (text.size() <= count) return text;
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool continuation = (byte & 0xC0) == 0x80;
        // A continuation byte at offset 0 still counts as a character of its own.
        if (continuation && at != 0) continue;
        if (seen == count) return text.substr(0, at);
        ++seen;
    }
    return text;
}

}  // namespace tavlin
