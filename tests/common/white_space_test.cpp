#include "common/white_space.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavlin {
namespace {

TEST(WhiteSpace, trims_every_white_space_character_and_nothing_else) {
    const std::string all = "\t\n\v\f\r \xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8"
                            "\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F\xE3\x80\x80";
    EXPECT_EQ(trim_white_space(all + "x y" + all), "x y");
    EXPECT_EQ(trim_white_space_front(all + "x" + all), "x" + all);
    EXPECT_EQ(trim_white_space_back(all + "x" + all), all + "x");
    // Zero-width space and the byte-order mark are not White_Space.
    EXPECT_EQ(trim_white_space("\xE2\x80\x8Bx\xEF\xBB\xBF"), "\xE2\x80\x8Bx\xEF\xBB\xBF");
    EXPECT_EQ(trim_white_space(all), "");
}

TEST(WhiteSpace, leaves_malformed_bytes_alone) {
    // A lone lead byte or continuation byte next to white space stays.
    EXPECT_EQ(trim_white_space(" \xC2x\x85 "), "\xC2x\x85");
    EXPECT_EQ(trim_white_space("\xE2\x80"), "\xE2\x80");
}

TEST(Utf8, accepts_well_formed_text_only) {
    for (const char* text : {"", "plain", "caf\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"})
        EXPECT_TRUE(is_valid_utf8(text)) << text;
    for (const char* text : {"\x80", "\xC0\xAF", "\xC2", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80",
                             "\xF5\x80\x80\x80", "\xE2\x82", "a\xFFz"})
        EXPECT_FALSE(is_valid_utf8(text)) << ::testing::PrintToString(std::string(text));
}

}  // namespace
}  // namespace tavlin
