#pragma once

#include <string>
#include <string_view>

namespace tavlin {

// `text` as a double-quoted string literal that both a JavaScript and a JSON
// parser read back unchanged: tab, line feed, carriage return, double quote
// and backslash get their two-character escapes, every other control
// character below U+0020 a \u00XX escape with lower-case digits; all other
// bytes, non-ASCII UTF-8 included, are copied as they are. Pure; any thread.
std::string js_string(std::string_view text);

}  // namespace tavlin
