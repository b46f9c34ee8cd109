#include "browsing/child_page.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tavlin {
namespace {

using window_shell::AddressChange;
constexpr auto COMMITTED = AddressChange::Kind::Committed;
constexpr auto REWRITTEN = AddressChange::Kind::Rewritten;

TEST(ChildPage, the_blank_document_is_no_address_or_about_blank) {
    struct Row {
        std::string address;
        bool blank;
    };
    const std::vector<Row> rows = {
        {"", true},
        {"about:blank", true},
        {"about:blank#top", true},
        {"about:blank?x=1", true},
        {"ABOUT:blank", true},
        {"about:srcdoc", false},
        {"about:blankish", false},
        {"data:text/html,", false},
        {"https://teams.microsoft.com/", false},
        {"https://example.org/about:blank", false},
        {"not an address", false},
    };
    for (const Row& row : rows) EXPECT_EQ(is_blank_document_address(row.address), row.blank) << row.address;
}

TEST(ChildPage, a_child_holds_a_page_once_a_document_other_than_the_blank_one_commits) {
    struct Row {
        bool held;
        AddressChange change;
        bool holds;
    };
    const std::vector<Row> rows = {
        // The engine's blank document, committed in every popup first.
        {false, {COMMITTED, "about:blank"}, false},
        {false, {COMMITTED, ""}, false},
        // A page committed.
        {false, {COMMITTED, "https://login.microsoftonline.com/common/oauth2"}, true},
        {false, {COMMITTED, "data:text/html,<p>x</p>"}, true},
        // The opener wrote into it: its document took the opener's address,
        // but nothing of its own committed ("Loading..." before it is sent
        // on).
        {false, {REWRITTEN, "https://teams.microsoft.com/"}, false},
        {false, {REWRITTEN, "about:blank"}, false},
        // Once held, always held.
        {true, {COMMITTED, "about:blank"}, true},
        {true, {REWRITTEN, ""}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE((row.held ? "held, " : "blank, ") +
                     std::string(row.change.kind == COMMITTED ? "committed " : "rewritten ") + row.change.address);
        EXPECT_EQ(holds_page_after(row.held, row.change), row.holds);
    }
}

}  // namespace
}  // namespace tavlin
