#pragma once

#include <string>
#include <string_view>

#include "window_shell/result.hpp"

namespace tavlin::manifest {

// A pattern for window labels: "*" stands for any run of characters (the
// empty run included), every other character for itself. It is matched
// against the whole label, case-sensitively.
class LabelPattern {
public:
    // A pattern is non-empty and made of ASCII letters, digits, "-", "_"
    // and "*". Any thread.
    static Result<LabelPattern> parse(std::string_view text);

    const std::string& text() const { return text_; }
    // Any thread.
    bool matches(std::string_view label) const;

private:
    explicit LabelPattern(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

}  // namespace tavlin::manifest
