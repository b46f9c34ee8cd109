// Outside text in a log line: it stays on its line, escapes cannot be
// forged, and the line is valid UTF-8 without terminal controls.
#include "common/log_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "common/white_space.hpp"

namespace tavlin {
namespace {

struct Case {
    const char* name;
    std::string text;
    std::string logged;
};

// Expected forms written out: \n \r \t \\ for the usual four, \u{hex}
// (lower case, no padding) for the other controls and separators, U+FFFD
// for each maximal part that is not UTF-8.
const Case CASES[] = {
    {"plain text", "set_theme: nord \xC3\xA9 \xF0\x9F\x98\x80", "set_theme: nord \xC3\xA9 \xF0\x9F\x98\x80"},
    {"empty", "", ""},
    {"line feed", "a\nb", "a\\nb"},
    {"forged start banner", "k\n[1700000000] === tavlin start v9.9 ===", "k\\n[1700000000] === tavlin start v9.9 ==="},
    {"carriage return", "a\rb", "a\\rb"},
    {"tab", "a\tb", "a\\tb"},
    {"backslash", "a\\b", "a\\\\b"},
    {"a literal backslash-n is not a line feed", "a\\nb", "a\\\\nb"},
    {"NUL", std::string("a\0b", 3), "a\\u{0}b"},
    {"BEL", "a\ab", "a\\u{7}b"},
    {"ESC sequence", "\x1B[31mred\x1B[0m", "\\u{1b}[31mred\\u{1b}[0m"},
    {"vertical tab and form feed", "\v\f", "\\u{b}\\u{c}"},
    {"unit separator", "\x1F", "\\u{1f}"},
    {"DEL", "a\x7F", "a\\u{7f}"},
    {"C1 first", "\xC2\x80", "\\u{80}"},
    {"NEL", "a\xC2\x85z", "a\\u{85}z"},
    {"CSI", "\xC2\x9B" "31m", "\\u{9b}31m"},
    {"C1 last", "\xC2\x9F", "\\u{9f}"},
    {"no-break space is no control", "\xC2\xA0", "\xC2\xA0"},
    {"line separator", "a\xE2\x80\xA8z", "a\\u{2028}z"},
    {"paragraph separator", "a\xE2\x80\xA9z", "a\\u{2029}z"},
    {"neighbours of the separators", "\xE2\x80\xA7\xE2\x80\xAA", "\xE2\x80\xA7\xE2\x80\xAA"},
    {"stray byte", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
    {"cut sequence at the end", "a\xE2\x80", "a\xEF\xBF\xBD"},
    {"lone surrogate as WTF-8", "a\xED\xA0\x80z", "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz"},
    {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"a broken sequence before a control", "\xE2\x80\n", "\xEF\xBF\xBD\\n"},
};

TEST(LogText, escapes_each_kind_of_character_as_written) {
    for (const Case& c : CASES) {
        const std::string logged = log_escaped(c.text);
        EXPECT_EQ(logged, c.logged) << c.name;
        EXPECT_TRUE(is_valid_utf8(logged)) << c.name;
    }
}

// Every byte value, alone: the result holds no control byte and is UTF-8.
TEST(LogText, no_byte_passes_as_a_control_or_as_broken_utf8) {
    for (int value = 0; value < 256; ++value) {
        const std::string logged = log_escaped(std::string(1, static_cast<char>(value)));
        EXPECT_TRUE(is_valid_utf8(logged)) << value;
        for (const char c : logged) {
            const auto byte = static_cast<unsigned char>(c);
            EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << value;
        }
    }
}

}  // namespace
}  // namespace tavlin
