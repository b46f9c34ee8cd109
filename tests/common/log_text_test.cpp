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
    {"neighbours of the separators", "\xE2\x80\xA7\xE2\x80\xAF", "\xE2\x80\xA7\xE2\x80\xAF"},
    // Bidi controls would make a viewer show the text in another order.
    {"left-to-right mark", "a\xE2\x80\x8Ez", "a\\u{200e}z"},
    {"right-to-left mark", "a\xE2\x80\x8Fz", "a\\u{200f}z"},
    {"embeddings, pop and overrides", "\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD\xE2\x80\xAE",
     "\\u{202a}\\u{202b}\\u{202c}\\u{202d}\\u{202e}"},
    {"isolates", "\xE2\x81\xA6\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", "\\u{2066}\\u{2067}\\u{2068}\\u{2069}"},
    {"Arabic letter mark", "a\xD8\x9Cz", "a\\u{61c}z"},
    {"neighbours of the Arabic letter mark", "\xD8\x9B\xD8\x9D", "\xD8\x9B\xD8\x9D"},
    {"a host that shows as png.exe", "\xE2\x80\xAE" "exe.gnp", "\\u{202e}exe.gnp"},
    {"neighbours of the bidi controls",
     "\xE2\x80\x8D\xE2\x80\x90\xE2\x81\xA5\xE2\x81\xAA", "\xE2\x80\x8D\xE2\x80\x90\xE2\x81\xA5\xE2\x81\xAA"},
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

// A host is read decoded from an address a page wrote and may be of any
// length: a log line holds its first 253 bytes (the longest name DNS
// allows), never half a character, and then says how long it was.
TEST(LoggedHost, a_host_past_253_bytes_is_cut_with_a_mark) {
    const std::string long_label(253, 'a');
    const std::string e_acute = "\xC3\xA9";
    const Case cases[] = {
        {"short", "teams.microsoft.com", "teams.microsoft.com"},
        {"empty", "", ""},
        {"253 bytes stay whole", long_label, long_label},
        {"254 bytes", long_label + "b", long_label + "\xE2\x80\xA6(254 bytes)"},
        {"100 KB", std::string(100'000, 'h'), std::string(253, 'h') + "\xE2\x80\xA6(100000 bytes)"},
        {"a character across the cut goes whole", std::string(252, 'a') + e_acute + "z",
         std::string(252, 'a') + "\xE2\x80\xA6(255 bytes)"},
        {"a character that ends at the cut stays", std::string(251, 'a') + e_acute + "z",
         std::string(251, 'a') + e_acute + "\xE2\x80\xA6(254 bytes)"},
        {"what is kept is escaped", "\xE2\x80\xAE" + std::string(300, 'x'),
         "\\u{202e}" + std::string(250, 'x') + "\xE2\x80\xA6(303 bytes)"},
        {"control bytes count as they came", std::string(300, '\n'),
         [] {
             std::string escaped;
             for (int i = 0; i < 253; ++i) escaped += "\\n";
             return escaped + "\xE2\x80\xA6(300 bytes)";
         }()},
    };
    for (const Case& c : cases) {
        const std::string logged = logged_host(c.text);
        EXPECT_EQ(logged, c.logged) << c.name;
        EXPECT_TRUE(is_valid_utf8(logged)) << c.name;
    }
}

}  // namespace
}  // namespace tavlin
