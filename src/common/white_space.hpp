#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Unicode White_Space at the ends of a text, and strict UTF-8 validation:
// the page titles and stored choices the application reads are trimmed by
// the same rule.
namespace tavlin {

// The text without characters of the Unicode White_Space property at its
// front, at its back, or at both ends. Byte-safe on malformed UTF-8: only
// whole, well-formed encodings of those characters are removed. Pure.
std::string_view trim_white_space_front(std::string_view text);
std::string_view trim_white_space_back(std::string_view text);
std::string_view trim_white_space(std::string_view text);

// The length in bytes of the White_Space character at the front of the
// text, or 0 when it does not begin with one. Pure.
std::size_t white_space_at_front(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF,
// no truncated sequence. Pure.
bool is_valid_utf8(std::string_view text);

// The text with every byte sequence that is not valid UTF-8 replaced by
// U+FFFD, one per maximal invalid part as browsers decode. Pure.
std::string utf8_lossy(std::string_view bytes);

}  // namespace tavlin
