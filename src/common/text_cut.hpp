#pragma once

#include <cstddef>
#include <string_view>

namespace tavlin {

// The most characters of page text that the application logs or keeps in
// one piece. Legitimate senders stay far below it; a page that sends more
// must not grow the log or the memory without bound.
inline constexpr std::size_t PAGE_TEXT_LIMIT = 65'536;

// The first `count` characters (Unicode scalar values) of UTF-8 text; a
// character is never split. Bytes that are not a lead byte of UTF-8 count
// with the character before them. Pure.
std::string_view cut_characters(std::string_view text, std::size_t count);

}  // namespace tavlin
