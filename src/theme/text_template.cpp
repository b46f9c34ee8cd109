/*
 * Fills "{name}" slots in rule templates and copies every other brace unchanged. append_filled
 * scans for "{", asks slot_name_length whether a valid name closed by "}" follows, and appends the
 * text between slots piece by piece.
 */
#include "theme/text_template.hpp"

#include <algorithm>
#include <stdexcept>

namespace tavlin::theme {
namespace {

bool is_slot_name_character(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The length of the slot name that starts right after the brace at `open`,
// or 0 when no slot starts there.
std::size_t slot_name_length(std::string_view pattern, std::size_t open) {
    // For example, "{base}" with its brace at 10 stops at 15 on "}", giving 15 − 10 − 1 = 4. "{}",
    // "{Base}" and "{\n" all give 0, so they are not slots.
    std::size_t end = open + 1;
    while (end < pattern.size() && is_slot_name_character(pattern[end])) {
        ++end;
    }
    const bool closed = end < pattern.size() && pattern[end] == '}';
    return closed ? end - open - 1 : 0;
}

}  // namespace

void append_filled(std::string& text, std::string_view pattern,
                   std::initializer_list<TemplateValue> values) {
    std::size_t copied = 0;
    std::size_t open = pattern.find('{');
    while (open != std::string_view::npos) {
        const std::size_t length = slot_name_length(pattern, open);
        // Not a slot: search again from the next character, leaving `copied` where it is so this
        // brace is copied later with the surrounding text.
        if (length == 0) {
            open = pattern.find('{', open + 1);
            continue;
        }
        const std::string_view name = pattern.substr(open + 1, length);
        const auto value = std::find_if(values.begin(), values.end(),
                                        [name](const TemplateValue& v) { return v.name == name; });
        if (value == values.end()) {
            // The throw comes before this slot's text is appended, but pieces before it are
            // already in `text`.
            throw std::logic_error("rule text slot without a value: " + std::string(name));
        }
        text.append(pattern.substr(copied, open - copied));
        text.append(value->text);
        // Skips the name and both braces: with the brace at 10 and a length of 4, copying resumes
        // at 16.
        copied = open + length + 2;
        open = pattern.find('{', copied);
    }
    text.append(pattern.substr(copied));
}

}  // namespace tavlin::theme
