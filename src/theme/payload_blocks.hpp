#pragma once

#include <string_view>

namespace tavlin::theme {

// Fixed texts appended after a theme's variant sheets. Standing later in the
// sheet, they override some of the variant's declarations. Each is a
// declaration list (":root,*{", one declaration per line, the closing brace
// straight after the last one), some with further rule lines.

// Appended to the darcula dark variant; the result serves both modes.
extern const std::string_view DARCULA_BLOCK;
// Appended to the halvik and tokyo light variants.
extern const std::string_view HALVIK_LIGHT_BLOCK;
extern const std::string_view TOKYO_LIGHT_BLOCK;

// Rule texts with values, templates for append_filled with the slots
// value1, value2, ... in the order their theme fills them.
extern const std::string_view HOLIDAY_LIGHT_RULES;  // value1 to value4
extern const std::string_view HOLIDAY_DARK_RULES;   // value1 to value10
extern const std::string_view HALVIK_DARK_RULES;    // value1 to value6
extern const std::string_view TOKYO_DARK_RULES;     // value1 to value6

}  // namespace tavlin::theme
