#include "window_shell/gtk/page_message.hpp"

#include <gtest/gtest.h>

#include <set>

namespace tavlin::window_shell::gtk {
namespace {

const std::string SECRET = "0123456789abcdef0123456789abcdef";

TEST(PageMessage, secrets_are_128_random_bits_in_hex) {
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) {
        const auto secret = new_page_secret();
        EXPECT_EQ(secret.size(), 32u);
        EXPECT_EQ(secret.find_first_not_of("0123456789abcdef"), std::string::npos);
        seen.insert(secret);
    }
    EXPECT_EQ(seen.size(), 64u);
}

TEST(PageMessage, compares_secrets_exactly) {
    EXPECT_TRUE(secrets_equal(SECRET, SECRET));
    EXPECT_FALSE(secrets_equal(SECRET, SECRET.substr(0, 31)));
    EXPECT_FALSE(secrets_equal(SECRET, SECRET + "0"));
    EXPECT_FALSE(secrets_equal(SECRET, "1123456789abcdef0123456789abcdef"));
    EXPECT_FALSE(secrets_equal("", ""));  // a web view without a secret admits nothing
}

TEST(PageMessage, refuses_malformed_or_unauthenticated_messages) {
    struct Case {
        PageMessageFields fields;
        std::optional<std::string> rejection;
    };
    const std::string page = "https://teams.microsoft.com/v2/";
    const Case cases[] = {
        {{true, SECRET, page, "tavlin_set_badge"}, std::nullopt},
        {{false, std::nullopt, std::nullopt, std::nullopt}, "malformed page call: not an object"},
        {{true, SECRET, page, std::nullopt}, "malformed page call: the command name is not a string"},
        {{true, SECRET, page, std::string(257, 'a')}, "malformed page call: the command name is too long"},
        {{true, std::nullopt, page, "tavlin_set_badge"}, "command tavlin_set_badge not allowed"},
        {{true, "guess", page, "tavlin_set_badge"}, "command tavlin_set_badge not allowed"},
        {{true, SECRET + std::string(1, '\0'), page, "tavlin_set_badge"}, "command tavlin_set_badge not allowed"},
        {{true, SECRET, std::nullopt, "tavlin_set_badge"}, "command tavlin_set_badge not allowed"},
        {{true, SECRET, "https://claude.ai/", "tavlin_set_badge"}, "command tavlin_set_badge not allowed"},
    };
    for (const auto& c : cases) EXPECT_EQ(page_message_rejection(c.fields, SECRET, page), c.rejection);
}

TEST(PageMessage, a_call_comes_from_the_page_at_the_current_address_by_origin) {
    struct Case {
        const char* name;
        std::string calling;
        std::string current;
        bool same;
    };
    const Case cases[] = {
        {"same address", "https://teams.microsoft.com/v2/", "https://teams.microsoft.com/v2/", true},
        {"moved within the page", "https://teams.microsoft.com/v2/#/chat", "https://teams.microsoft.com/v2/", true},
        {"host case", "https://Teams.Microsoft.com/", "https://teams.microsoft.com/", true},
        {"leaving for another host", "https://claude.ai/", "https://teams.microsoft.com/", false},
        {"parent domain", "https://microsoft.com/", "https://teams.microsoft.com/", false},
        {"other scheme", "http://teams.microsoft.com/", "https://teams.microsoft.com/", false},
        {"other port", "https://teams.microsoft.com:8443/", "https://teams.microsoft.com/", false},
        {"no current address", "https://teams.microsoft.com/", "", false},
        {"not an address", "teams", "teams", false},
        {"hostless, equal", "about:blank", "about:blank", true},
        {"hostless, different", "data:text/html,a", "data:text/html,b", false},
        {"hostless against a host", "about:blank", "https://teams.microsoft.com/", false},
        // The engine leaves these bytes raw after the authority.
        {"raw bar in the path", "https://teams.microsoft.com/a|b", "https://teams.microsoft.com/a|b", true},
        {"raw bar in the fragment", "https://teams.microsoft.com/#/x|y", "https://teams.microsoft.com/", true},
        {"raw brackets in the query", "https://teams.microsoft.com/?q=[1]", "https://teams.microsoft.com/?q=[1]", true},
        {"second hash", "https://teams.microsoft.com/#a#b", "https://teams.microsoft.com/#a#b", true},
        {"raw bytes, other host", "https://evil.example/a|b", "https://teams.microsoft.com/a|b", false},
        {"user information", "https://x@teams.microsoft.com/", "https://teams.microsoft.com/", true},
        {"host hidden behind user information", "https://teams.microsoft.com@evil.example/",
         "https://teams.microsoft.com/", false},
        {"backslash ends the host", "https://evil.example\\@teams.microsoft.com/", "https://teams.microsoft.com/",
         false},
        {"empty host", "https:///a", "https:///a", false},
    };
    for (const auto& c : cases) EXPECT_EQ(same_page_origin(c.calling, c.current), c.same) << c.name;
}

TEST(PageMessage, bounds_the_arguments_at_16_mib) {
    EXPECT_EQ(payload_rejection("tavlin_x", MAX_PAGE_PAYLOAD_BYTES), std::nullopt);
    EXPECT_EQ(payload_rejection("tavlin_x", MAX_PAGE_PAYLOAD_BYTES + 1),
              "command tavlin_x refused: its arguments exceed 16 MiB");
}

TEST(PageMessage, page_api_script_carries_its_secret_and_no_placeholder) {
    const auto script = page_api_script(SECRET, "__TEST_API__");
    EXPECT_NE(script.find("'" + SECRET + "'"), std::string::npos);
    EXPECT_NE(script.find("__TEST_API__"), std::string::npos);
    EXPECT_NE(script.find("tavlinShell"), std::string::npos);
    EXPECT_EQ(script.find("@TAVLIN_"), std::string::npos);
}

TEST(PageMessage, lone_surrogates_become_the_replacement_character) {
    struct Case {
        std::string json, mended;
    };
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
    for (const auto& c : cases) EXPECT_EQ(mend_lone_surrogates(c.json), c.mended) << c.json;
}

TEST(PageMessage, tells_the_sender_among_web_views_sharing_one_channel) {
    const std::string teams = "https://teams.microsoft.com/v2/";
    const std::string sign_in = "https://login.microsoftonline.com/common/oauth2/authorize?x=1";
    struct Case {
        const char* name;
        std::string calling;
        std::vector<std::string> current;
        std::optional<std::size_t> sender;
    };
    const Case cases[] = {
        {"a lone web view, whatever its page", sign_in, {teams}, 0},
        {"the popup on the sign-in page", sign_in, {teams, sign_in}, 1},
        {"the opener", teams, {teams, sign_in}, 0},
        {"the same origin, the exact address decides", teams, {"https://teams.microsoft.com/popup", teams}, 1},
        {"by origin when no address is exact", "https://login.microsoftonline.com/other", {teams, sign_in}, 1},
        {"two web views on the very address", teams, {teams, teams}, std::nullopt},
        {"two of the origin, none exact", "https://teams.microsoft.com/x",
         {teams, "https://teams.microsoft.com/y"}, std::nullopt},
        {"no web view of the origin", "https://example.org/", {teams, sign_in}, std::nullopt},
        {"no web view at all", teams, {}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(page_call_sender(c.calling, c.current), c.sender) << c.name;
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
