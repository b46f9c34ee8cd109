#include "manifest/label_pattern.hpp"

#include <algorithm>

namespace tavlin::manifest {

namespace {

bool is_pattern_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '*';
}

}  // namespace

Result<LabelPattern> LabelPattern::parse(std::string_view text) {
    if (text.empty()) return make_error("empty window label pattern");
    if (!std::all_of(text.begin(), text.end(), is_pattern_char))
        return make_error("window label pattern \"" + std::string(text) + "\" holds a character it may not");
    return LabelPattern(std::string(text));
}

// Greedy matching with one backtrack point: on a mismatch after a "*", the
// star takes one more character. Runs in time proportional to the product
// of the two lengths at worst, with no recursion, whatever label a window
// carries.
bool LabelPattern::matches(std::string_view label) const {
    const std::string_view pattern = text_;
    std::size_t p = 0;
    std::size_t l = 0;
    std::size_t star = std::string_view::npos;
    std::size_t star_label = 0;
    while (l < label.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_label = l;
        } else if (p < pattern.size() && pattern[p] == label[l]) {
            ++p;
            ++l;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            l = ++star_label;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace tavlin::manifest
