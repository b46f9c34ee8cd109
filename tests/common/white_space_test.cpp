/*
 * Tests the white-space helpers and the UTF-8 check. Trimming removes only White_Space characters,
 * encoded in UTF-8, from either end or both ends. white_space_at_front counts their bytes at the
 * front. Malformed bytes stay where they are. is_valid_utf8 accepts only well-formed text.
 */
#include "common/white_space.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace tavlin {
namespace {

TEST(WhiteSpace, trims_every_white_space_character_and_nothing_else) {
    const std::string all = "\t\n\v\f\r \xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8"
                            "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80";
    // The space inside "x y" survives, so trimming stops at the first character that is not white
    // space, counting from each end.
    EXPECT_EQ(trim_white_space(all + "x y" + all), "x y");
    // Each one-sided trim leaves the run at the other end untouched, so that suffix or prefix
    // comes back byte for byte.
    EXPECT_EQ(trim_white_space_front(all + "x" + all), "x" + all);
    EXPECT_EQ(trim_white_space_back(all + "x" + all), all + "x");
    // Zero-width space and the byte-order mark are not White_Space.
    EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx\xEF\xBB\xBF"), "\xE2\x80\x8Bx\xEF\xBB\xBF");
    // Text made only of white space trims down to the empty string.
    EXPECT_EQ(trim_white_space(all), "");
}

// The 25 characters of the Unicode White_Space property, and no other
// character of the first two planes' worth of code points.
TEST(WhiteSpace, knows_exactly_the_white_space_characters) {
    const std::set<char32_t> white = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                                      0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                                      0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    // Walks every code point below 0x20000 and skips the surrogate range, which UTF-8 may not
    // encode. Each code point is then encoded by hand, so the expected bytes do not come from the
    // code under test.
    for (char32_t c = 0; c < 0x20000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        std::string encoded;
        if (c < 0x80) {
            encoded += static_cast<char>(c);
        } else if (c < 0x800) {
            encoded += static_cast<char>(0xC0 | (c >> 6));
            encoded += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three-byte form, for example 0x1680: 0xE0 | 1 = 0xE1, then 0x80 | (0x5A & 0x3F) =
            // 0x9A, then 0x80 | 0 = 0x80.
            encoded += static_cast<char>(0xE0 | (c >> 12));
            encoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            encoded += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            encoded += static_cast<char>(0xF0 | (c >> 18));
            encoded += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            encoded += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            encoded += static_cast<char>(0x80 | (c & 0x3F));
        }
        const bool expected = white.contains(c);
        // A white-space character must be counted by its whole encoded length, and any other
        // character as 0. The trailing x ends the run, and the failure message shows the code
        // point in hex.
        ASSERT_EQ(white_space_at_front(encoded + "x"), expected ? encoded.size() : 0) << std::hex << static_cast<std::uint32_t>(c);
        // Checks the same character at the back of the text and then at the front, through the
        // two-sided trim.
        ASSERT_EQ(trim_white_space("x" + encoded), expected ? "x" : "x" + encoded) << std::hex << static_cast<std::uint32_t>(c);
        ASSERT_EQ(trim_white_space(encoded + "x"), expected ? "x" : encoded + "x") << std::hex << static_cast<std::uint32_t>(c);
    }
}

TEST(WhiteSpace, leaves_malformed_bytes_alone) {
    // A lone lead byte or continuation byte next to white space stays.
    EXPECT_EQ(trim_white_space(" \xC2x\x85 "), "\xC2x\x85");
    // An incomplete sequence is kept as it is, not read as a partial character.
    EXPECT_EQ(trim_white_space("\xE2\x80"), "\xE2\x80");
}

TEST(Utf8, accepts_well_formed_text_only) {
    for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(is_valid_utf8(text)) << text;
    // Each rejected text breaks well-formedness in one place. The message prints it escaped
    // through PrintToString, because raw bytes would garble the output.
    for (const char* text : {"\x80", "\xC0\xAF", "\xC2", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\xF5\x80\x80\x80", "\xE2\x82", "a\xFFz"})
        EXPECT_FALSE(is_valid_utf8(text)) << ::testing::PrintToString(std::string(text));
}

}  // namespace
}  // namespace tavlin
