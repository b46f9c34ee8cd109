// The reading rules every port applies to a page call it has admitted.
#include "window_shell/page_message.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell {
namespace {

// Builds a PageMessage field by field, so a row can pair any command, body kind and body,
// including an Unreadable kind with empty text.
PageMessage message_of(std::optional<std::string> command, PageMessage::Body kind, std::string_view body) {
    PageMessage message;
    message.command = std::move(command);
    message.body_kind = kind;
    message.body = body;
    return message;
}

// Shorthand for a JSON body; the command stays optional so a row can leave the name out entirely.
PageMessage json_message(std::optional<std::string> command, std::string_view body) {
    return message_of(std::move(command), PageMessage::Body::Json, body);
}

// Collapses the outcome into one string: the rejection text when read_page_message returns the
// string alternative, otherwise the word "read". This lets every table row compare a single value,
// whichever way the message went.
std::string rejection_of(const PageMessage& message) {
    auto read = read_page_message(message);
    const auto* text = std::get_if<std::string>(&read);
    return text != nullptr ? *text : "read";
}

TEST(PageMessage, refuses_messages_of_the_wrong_shape_with_a_clear_text) {
    struct Case {
        const char* name;
        PageMessage message;
        std::string outcome;
    };
    // The 256- and 257-byte rows fix the name limit at 256 bytes inclusive. A body the port could
    // not hold and text that fails to parse both get the same rejection, which names the command.
    // A zero-length byte body still reads.
    const Case cases[] = {
        {"a plain call", json_message("tavlin_set_badge", R"j({"title":"(3)"})j"), "read"},
        {"no string for the name", json_message(std::nullopt, "{}"),
         "malformed page call: the command name is not a string"},
        {"a name of 256 bytes", json_message(std::string(256, 'a'), "{}"), "read"},
        {"a name of 257 bytes", json_message(std::string(257, 'a'), "{}"),
         "malformed page call: the command name is too long"},
        {"arguments JSON cannot hold", message_of("tavlin_x", PageMessage::Body::Unreadable, ""),
         "malformed page call: the arguments of tavlin_x are not JSON"},
        {"text that is not JSON", json_message("tavlin_x", "{"),
         "malformed page call: the arguments of tavlin_x are not JSON"},
        {"an empty byte body", message_of("tavlin_x", PageMessage::Body::Bytes, ""), "read"},
    };
    // The row name is streamed into the failure message, so a failing row can be told apart from
    // the others.
    for (const auto& c : cases) EXPECT_EQ(rejection_of(c.message), c.outcome) << c.name;
}

TEST(PageMessage, bounds_the_arguments_at_16_mib_whatever_their_kind) {
    // The limit counts the body's bytes as given, quotes included for JSON. LIMIT - 2 x's plus two
    // quotes is exactly LIMIT and reads, while LIMIT - 1 plus two quotes is LIMIT + 1 and is
    // refused.
    constexpr std::size_t LIMIT = 16 * 1024 * 1024;
    const std::string refused = "command tavlin_x refused: its arguments exceed 16 MiB";
    // A JSON string of exactly LIMIT bytes, quotes included.
    EXPECT_EQ(rejection_of(json_message("tavlin_x", '"' + std::string(LIMIT - 2, 'x') + '"')), "read");
    EXPECT_EQ(rejection_of(json_message("tavlin_x", '"' + std::string(LIMIT - 1, 'x') + '"')), refused);
    // One buffer of LIMIT + 1 NUL bytes serves both byte cases. The substr view is exactly LIMIT
    // bytes and reads, while the whole buffer is one byte over and gets the same refusal text as
    // JSON.
    const std::string zeros(LIMIT + 1, '\0');
    EXPECT_EQ(rejection_of(message_of("tavlin_x", PageMessage::Body::Bytes, std::string_view(zeros).substr(0, LIMIT))),
              "read");
    EXPECT_EQ(rejection_of(message_of("tavlin_x", PageMessage::Body::Bytes, zeros)), refused);
}

TEST(PageMessage, hands_over_json_arguments_and_byte_bodies) {
    // A successful JSON read carries the parsed value, held as nlohmann::json in the arguments
    // variant.
    auto read = read_page_message(json_message("tavlin_set_badge", R"j({"title":"(3) Chat"})j"));
    ASSERT_TRUE(std::holds_alternative<ReadPageMessage>(read));
    const auto& call = std::get<ReadPageMessage>(read);
    EXPECT_EQ(call.command, "tavlin_set_badge");
    EXPECT_EQ(std::get<nlohmann::json>(call.arguments), (nlohmann::json{{"title", "(3) Chat"}}));

    // A NUL inside a name stays in it, so it cannot pass for the name
    // before it.
    auto bytes = read_page_message(
        message_of(std::string("tavlin_x\0y", 10), PageMessage::Body::Bytes, std::string_view("\x01\0\x03", 3)));
    ASSERT_TRUE(std::holds_alternative<ReadPageMessage>(bytes));
    EXPECT_EQ(std::get<ReadPageMessage>(bytes).command.size(), 10u);
    // A Bytes body comes back as a RawBody holding each byte, the zero in the middle included. The
    // body's view is built with an explicit length of 3 so the literal is not cut at its NUL.
    EXPECT_EQ(std::get<RawBody>(std::get<ReadPageMessage>(bytes).arguments), (RawBody{1, 0, 3}));
}

TEST(PageMessage, lone_surrogates_become_the_replacement_character) {
    struct Case {
        std::string json, mended;
    };
    // A high surrogate escape with nothing after it, or a low one alone, is replaced. A valid pair
    // is kept, and a high one followed by a valid pair loses only itself. An escaped backslash
    // makes the u plain text, so it stays. Raw bytes are mended only when their sequence is
    // complete.
    const Case cases[] = {
        {R"({"a":"x\ud800"})", R"({"a":"x\ufffd"})"},
        {R"({"a":"\udc00y"})", R"({"a":"\ufffdy"})"},
        {R"({"a":"\ud83d\ude00"})", R"({"a":"\ud83d\ude00"})"},
        {R"({"a":"\ud83d\ud83d\ude00"})", R"({"a":"\ufffd\ud83d\ude00"})"},
        {R"({"a":"\\ud800"})", R"({"a":"\\ud800"})"},
        {R"({"a":"\u0041\n\""})", R"({"a":"\u0041\n\""})"},
        {"{\"a\":\"\xED\xA0\x80z\"}", "{\"a\":\"\xEF\xBF\xBDz\"}"},
        // A cut sequence is no surrogate: the byte after it stays.
        {"{\"a\":\"\xED\xA0\"}", "{\"a\":\"\xED\xA0\"}"},
        {"{\"a\":\"\xED\xBFz\"}", "{\"a\":\"\xED\xBFz\"}"},
        {"{\"a\":\"\xF0\x9F\x98\x80\"}", "{\"a\":\"\xF0\x9F\x98\x80\"}"},
    };
    // The mending works on the JSON text before it is parsed, so the expected values are compared
    // as text.
    for (const auto& c : cases) EXPECT_EQ(mend_lone_surrogates(c.json), c.mended) << c.json;

    // A message with a lone surrogate still reads, mended.
    auto read = read_page_message(json_message("tavlin_set_badge", R"j({"title":"(3) \ud83d"})j"));
    ASSERT_TRUE(std::holds_alternative<ReadPageMessage>(read));
    // After mending, the text parses, and the lone escape arrives as the replacement character in
    // UTF-8 inside the parsed string.
    EXPECT_EQ(std::get<nlohmann::json>(std::get<ReadPageMessage>(read).arguments)["title"], "(3) \xEF\xBF\xBD");
}

}  // namespace
}  // namespace tavlin::window_shell
