/*
 * Checks how an unread count is read from a page title and how it reaches the shell's badge.
 * Tables of title rows drive parse_badge_count. A count is accepted only when it is a non-negative
 * decimal of ASCII digits in the leading parentheses, fits in signed 64 bits, and has only Unicode
 * White_Space around it; anything else gives no count. tavlin_set_badge then runs against a
 * FakeShell, and its badge and badge_updates show which titles led to a request, including when
 * main is missing, hidden, failing or rebuilt.
 */
#include "shell/unread_badge.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using window_shell::FakeShell;

struct TitleCase {
    std::string title;
    std::optional<std::int64_t> badge;
};

// Streams the title with each failure so the failing row of a table can be found.
void expect_badges(const std::vector<TitleCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(parse_badge_count(c.title), c.badge) << "title: " << c.title;
    }
}

// A plus sign and leading zeros are allowed, and "-0" is zero. Blanks inside the parentheses are
// trimmed, and only the first parenthesised group counts, so "(3)(4)" gives 3.
TEST(ParseBadgeCountTest, reads_the_leading_count_in_parentheses) {
    expect_badges({
        {"(3) Chat", 3},
        {"  (12) Activity", 12},
        {"( 7 ) Chat", 7},
        {"(+5) Chat", 5},
        {"(007) Chat", 7},
        {"(3)(4) Chat", 3},
        {"(0) Chat", 0},
        {"(-0) Chat", 0},
        {"(9223372036854775807)", 9223372036854775807},
        {"(42)", 42},
    });
}

// A count must open the title and be closed. It needs at least one digit, one sign at most, no
// blank between digits and no other notation, and it must not be negative.
TEST(ParseBadgeCountTest, gives_no_count_for_anything_else) {
    expect_badges({
        {"(99+) Chat", std::nullopt},
        {"(-1) Chat", std::nullopt},
        {"(3 Chat", std::nullopt},
        {"Chat (3)", std::nullopt},
        {"() Chat", std::nullopt},
        {"", std::nullopt},
        {"( )", std::nullopt},
        {"(+-5)", std::nullopt},
        {"(++5)", std::nullopt},
        {"(+)", std::nullopt},
        {"(-)", std::nullopt},
        {"(1 2)", std::nullopt},
        {"(0x10)", std::nullopt},
        {"(1e3)", std::nullopt},
        {"(3.0)", std::nullopt},
        {"((3))", std::nullopt},
        {")3(", std::nullopt},
        {"x(3)", std::nullopt},
    });
}

// The limit is the signed 64-bit maximum, 9223372036854775807, which passes above, while one more
// fails. Leading zeros do not count toward the length: ten thousand zeros and then 8 give 8, while
// ten thousand nines overflow.
TEST(ParseBadgeCountTest, refuses_counts_beyond_64_bits) {
    expect_badges({
        {"(9223372036854775808)", std::nullopt},
        {"(-9223372036854775808)", std::nullopt},
        {"(18446744073709551615)", std::nullopt},
        {"(18446744073709551616)", std::nullopt},
        {"(" + std::string(10'000, '9') + ")", std::nullopt},
        {"(" + std::string(10'000, '0') + "8)", 8},
    });
}

// Trimming covers Unicode White_Space both before the count and inside the parentheses. A no-break
// space alone between them gives nothing, like "( )".
TEST(ParseBadgeCountTest, trims_unicode_white_space_only) {
    expect_badges({
        {"\t\n\v\f\r (1)", 1},
        {"\u00A0(2) Chat", 2},
        {"\u0085\u1680\u2000\u2005\u200A\u2028\u2029\u202F\u205F\u3000(3)", 3},
        {"(\u3000 4 \u00A0)", 4},
        {"(\u20035\u2003)", 5},
        {"(\u00A0)", std::nullopt},
        // Zero-width space and the byte-order mark are not White_Space.
        {"\u200B(6)", std::nullopt},
        {"\uFEFF(7)", std::nullopt},
        {"(\u200B8)", std::nullopt},
    });
}

// Only 0 to 9 are digits: other scripts' digits, superscripts and a digit followed by a combining
// mark all give no count.
TEST(ParseBadgeCountTest, accepts_ascii_digits_only) {
    expect_badges({
        {"(\u0663)", std::nullopt},        // Arabic-Indic three
        {"(\u06F3)", std::nullopt},        // Extended Arabic-Indic three
        {"(\uFF13)", std::nullopt},        // fullwidth three
        {"(\u2462)", std::nullopt},        // circled three
        {"(3\u0301)", std::nullopt},       // three with a combining accent
        {"(\u00B3)", std::nullopt},        // superscript three
    });
}

// Bytes that are not valid UTF-8, before or inside the count, give no count. The NUL row is built
// with an explicit length of 4 so the byte stays in the title. A million leading spaces still
// parse.
TEST(ParseBadgeCountTest, survives_malformed_utf8_and_huge_titles) {
    expect_badges({
        {"\xFF(3)", std::nullopt},
        {"\xE2\x80(3)", std::nullopt},   // a truncated character before the count
        {"(3\xFF)", std::nullopt},
        {"(\xC2)", std::nullopt},
        {"(\xE2\x80)", std::nullopt},
        {"(\xC0\xA0" "3)", std::nullopt},  // an overlong blank is not a blank
        {"(\xE3\x80\x80" "9\xE3\x80)", std::nullopt},
        {std::string("(\0" "3)", 4), std::nullopt},
        {std::string(1'000'000, ' ') + "(5)", 5},
        {std::string(500'000, '\xE3') + "(5)", std::nullopt},
        {"(" + std::string(1'000'000, 'x'), std::nullopt},
        {std::string(1'000'000, '('), std::nullopt},
    });
}

class TavlinSetBadgeTest : public ::testing::Test {
protected:
    // The window gets its web view under the given label; the badge tests depend on whether that
    // label is "main".
    void build(const std::string& label) {
        window_shell::WindowSpec spec;
        spec.webview.label = label;
        spec.webview.url = "https://teams.microsoft.com/";
        ASSERT_TRUE(shell_.build_window(spec).ok());
    }

    FakeShell shell_;
};

// "(0)" sets a badge of 0, while a title with no count removes it. Each of the three different
// titles makes one request.
TEST_F(TavlinSetBadgeTest, sets_and_removes_the_badge_through_the_main_window) {
    build("main");

    tavlin_set_badge(shell_, "(3) Chat | Microsoft Teams");
    EXPECT_EQ(shell_.badge(), 3);

    tavlin_set_badge(shell_, "(0) Chat");
    EXPECT_EQ(shell_.badge(), 0);

    tavlin_set_badge(shell_, "Chat | Microsoft Teams");
    EXPECT_EQ(shell_.badge(), std::nullopt);
    EXPECT_EQ(shell_.badge_updates(), 3);
}

// With only "copilot" open, titles are dropped: the badge stays at 4 and no second request is
// made.
TEST_F(TavlinSetBadgeTest, leaves_the_badge_unchanged_without_a_main_window) {
    build("main");
    tavlin_set_badge(shell_, "(4) Chat");
    ASSERT_TRUE(shell_.destroy_window("main").ok());
    build("copilot");

    tavlin_set_badge(shell_, "(9) Chat");
    tavlin_set_badge(shell_, "Copilot");

    EXPECT_EQ(shell_.badge(), 4);
    EXPECT_EQ(shell_.badge_updates(), 1);
}

// Hiding main does not stop updates; the badge still follows its title.
TEST_F(TavlinSetBadgeTest, keeps_following_the_count_while_the_main_window_is_hidden) {
    build("main");
    ASSERT_TRUE(shell_.hide_window("main").ok());

    tavlin_set_badge(shell_, "(2) Activity");

    EXPECT_EQ(shell_.badge(), 2);
}

// The failed request for 5 leaves the earlier badge of 1 in place.
TEST_F(TavlinSetBadgeTest, ignores_a_failed_badge_request) {
    build("main");
    tavlin_set_badge(shell_, "(1) Chat");
    shell_.inject_failure("set_badge", "main");

    tavlin_set_badge(shell_, "(5) Chat");

    EXPECT_EQ(shell_.badge(), 1);
}

// Reports in order, and the badge requests the shell receives for them.
struct ReportCase {
    const char* name;
    std::vector<std::string> titles;
    std::optional<std::int64_t> badge;
    // The badge_updates count the shell should show after all the titles.
    int requests;
};

// Repeats are judged by the whole title and not by the count, so "(3) Activity" after "(3) Chat"
// is a second request. A different title in between also makes the repeat ask again.
TEST_F(TavlinSetBadgeTest, asks_the_shell_only_when_the_title_differs_from_the_last_shown) {
    const std::vector<ReportCase> cases = {
        {"the poll's unchanged title", {"(3) Chat", "(3) Chat", "(3) Chat"}, 3, 1},
        {"a changed title", {"(3) Chat", "(3) Chat", "(4) Chat"}, 4, 2},
        {"another window's title between", {"(3) Chat", "Copilot", "(3) Chat"}, 3, 3},
        {"a title without a count, repeated", {"Chat", "Chat"}, std::nullopt, 1},
        {"another title with the same count", {"(3) Chat", "(3) Activity"}, 3, 2},
    };
    // Each row gets a fresh shell so its badge and request count start from nothing.
    for (const auto& c : cases) {
        FakeShell shell;
        window_shell::WindowSpec spec;
        spec.webview.label = "main";
        spec.webview.url = "https://teams.microsoft.com/";
        ASSERT_TRUE(shell.build_window(spec).ok());
        for (const auto& title : c.titles) tavlin_set_badge(shell, title);
        EXPECT_EQ(shell.badge(), c.badge) << c.name;
        EXPECT_EQ(shell.badge_updates(), c.requests) << c.name;
    }
}

// A failed request is not remembered as shown, so the same title asks again once the failure is
// cleared.
TEST_F(TavlinSetBadgeTest, asks_again_for_a_title_whose_request_failed) {
    build("main");
    shell_.inject_failure("set_badge", "main");
    tavlin_set_badge(shell_, "(5) Chat");
    shell_.clear_failures();

    tavlin_set_badge(shell_, "(5) Chat");

    EXPECT_EQ(shell_.badge(), 5);
}

// The title sent while main was gone is not remembered as shown. After main is rebuilt, the same
// title makes the second of two requests.
TEST_F(TavlinSetBadgeTest, asks_again_once_the_main_window_is_back) {
    build("main");
    tavlin_set_badge(shell_, "(4) Chat");
    ASSERT_TRUE(shell_.destroy_window("main").ok());
    tavlin_set_badge(shell_, "(4) Chat");
    build("main");

    tavlin_set_badge(shell_, "(4) Chat");

    EXPECT_EQ(shell_.badge(), 4);
    EXPECT_EQ(shell_.badge_updates(), 2);
}

}  // namespace
}  // namespace tavlin
