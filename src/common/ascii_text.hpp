#pragma once

#include <string>
#include <string_view>

namespace tavlin {

// The text with A to Z lowered and every other byte, non-ASCII UTF-8
// included, left as it is: how host names, schemes and file extensions are
// compared. Pure.
inline std::string ascii_lower(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

}  // namespace tavlin
