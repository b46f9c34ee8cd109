#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tavlin::theme {

// Multi-line rule texts are written as raw string literals that open with a
// line feed, so that each line of the text stands on a line of its own in the
// source; this drops that first line feed.
constexpr std::string_view text_lines(std::string_view raw) {
    return raw.substr(raw.starts_with('\n') ? 1 : 0);
}

// One named value of a rule-text template.
struct TemplateValue {
    std::string_view name;
    std::string_view text;
};

// Appends `pattern` to `text`, with every slot "{name}" (a name of lower-case
// letters, digits and underscores) replaced by the value of that name. Any
// other brace, such as the braces of CSS rules, is copied as it stands.
// Throws std::logic_error for a slot without a value: the templates are
// constants, so that is a fault of the program, never of its input. Any
// thread.
void append_filled(std::string& text, std::string_view pattern,
                   std::initializer_list<TemplateValue> values);

}  // namespace tavlin::theme
