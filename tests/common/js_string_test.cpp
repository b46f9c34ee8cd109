#include "common/js_string.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace tavlin {
namespace {

using namespace std::string_literals;

TEST(JsString, empty_text_gives_two_quotes) {
    EXPECT_EQ(js_string(""), "\"\"");
}

TEST(JsString, escapes_quotes_backslashes_and_control_characters) {
    struct Case {
        std::string text;
        std::string literal;
    };
    for (const Case& c : {
             Case{"\"", R"("\"")"},
             Case{"\\", R"("\\")"},
             Case{"\t", R"("\t")"},
             Case{"\n", R"("\n")"},
             Case{"\r", R"("\r")"},
             Case{"\x01", R"("\u0001")"},
             Case{"\x0B", R"("\u000b")"},
             Case{"\x1B", R"("\u001b")"},
             Case{"\x1F", R"("\u001f")"},
             Case{"\0"s, R"("\u0000")"},
             Case{"a\"b\\c\td\ne\rf", R"("a\"b\\c\td\ne\rf")"},
         }) {
        EXPECT_EQ(js_string(c.text), c.literal) << c.literal;
    }
}

TEST(JsString, copies_every_other_character_unchanged) {
    for (const std::string& text : {"\x7F"s, "'"s, "</script>"s, "é"s, "€"s, "😀"s,
                                   "\u2028"s, "\u2029"s, ":root,*{--a:#FFFFFF!important;}"s}) {
        EXPECT_EQ(js_string(text), "\"" + text + "\"");
    }
}

TEST(JsString, json_reads_back_the_original_text) {
    std::string every_ascii;
    // All 128 ASCII values in one text, NUL included, send every escape through a JSON parser at
    // once; the second text shows that multibyte characters read back unchanged too.
    for (int c = 0; c < 128; ++c) {
        every_ascii += static_cast<char>(c);
    }
    for (const std::string& text : {every_ascii, "é € 😀 \u2028"s}) {
        EXPECT_EQ(nlohmann::json::parse(js_string(text)).get<std::string>(), text);
    }
}

}  // namespace
}  // namespace tavlin
