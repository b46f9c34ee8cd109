// Page calls on every backend: the rules that do not depend on the engine
// (the shape of a call, the 16 MiB limit, lone surrogates) and the answer
// each call gets once.
#include <gmock/gmock.h>

#include "window_shell_contract.hpp"

namespace tavlin::window_shell::contract {
namespace {

// 16 * 1024 * 1024 is 16777216 bytes, and the limit is inclusive: exactly this many bytes is
// accepted, one more is refused.
constexpr std::size_t SIXTEEN_MIB = 16 * 1024 * 1024;

}  // namespace

TEST_P(WindowShellContract, page_calls_of_the_wrong_shape_are_refused_with_a_clear_text) {
    build("main");
    std::vector<std::string> reached;
    // Admission lets every call through, so only the shape checks can refuse one; the hook records
    // the names that reached it.
    driver().set_page_call_handling([](auto...) { return true; }, [&](CommandCall& call) {
        reached.push_back(call.name());
        call.resolve(nullptr);
        return true;
    });
    // A call with no command name, given as nullopt, is refused before the hook sees it.
    EXPECT_EQ(driver().call_from_page("main", {std::nullopt, "{}", 0}),
              "rejected malformed page call: the command name is not a string");
    // 257 characters are refused and 256 accepted, so the name limit is 256 inclusive.
    EXPECT_EQ(driver().call_from_page("main", {std::string(257, 'a'), "{}", 0}),
              "rejected malformed page call: the command name is too long");
    EXPECT_TRUE(reached.empty());
    EXPECT_EQ(driver().call_from_page("main", {std::string(256, 'a'), "{}", 0}), "resolved null");
    EXPECT_EQ(reached.size(), 1u);
}

TEST_P(WindowShellContract, page_call_arguments_are_bounded_at_16_mib) {
    build("main");
    std::vector<bool> raw;
    driver().set_page_call_handling([](auto...) { return true; }, [&](CommandCall& call) {
        raw.push_back(call.has_raw_body());
        call.resolve(true);
        return true;
    });
    // With no JSON the driver sends SIXTEEN_MIB + 1 zero bytes as a raw body; the refusal names
    // the command and is never handed to the hook.
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_big", std::nullopt, SIXTEEN_MIB + 1}),
              "rejected command tavlin_big refused: its arguments exceed 16 MiB");
    EXPECT_TRUE(raw.empty());
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_big", std::nullopt, SIXTEEN_MIB}), "resolved true");
    // The accepted call arrives with a raw byte body rather than JSON arguments.
    EXPECT_EQ(raw, std::vector<bool>{true});
}

TEST_P(WindowShellContract, lone_surrogates_in_page_call_arguments_are_mended) {
    build("main");
    std::vector<nlohmann::json> titles;
    driver().set_page_call_handling([](auto...) { return true; }, [&](CommandCall& call) {
        // argument returns a pointer, null when the key is absent; a missing title would be stored
        // as JSON null.
        const auto* title = call.argument("title");
        titles.push_back(title != nullptr ? *title : nullptr);
        call.resolve(nullptr);
        return true;
    });
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_set_badge", R"j({"title":"(3) \ud83d"})j", 0}),
              "resolved null");
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_set_badge", R"j({"title":"\udc00\ud83d\ude00"})j", 0}),
              "resolved null");
    // Each lone surrogate, the trailing high one in the first title and the leading low one in the
    // second, becomes the three-byte UTF-8 replacement character, while the valid pair after it
    // stays one four-byte character.
    EXPECT_EQ(titles, (std::vector<nlohmann::json>{"(3) \xEF\xBF\xBD", "\xEF\xBF\xBD\xF0\x9F\x98\x80"}));
}

TEST_P(WindowShellContract, a_page_call_is_answered_once) {
    build("main");
    driver().set_page_call_handling([](auto...) { return true; }, [](CommandCall& call) {
        // Only the first answer counts; the later resolve and reject are dropped, so the page sees
        // resolved "first".
        if (call.name() == "tavlin_twice") {
            call.resolve("first");
            call.resolve("second");
            call.reject("third");
        }
        return true;  // tavlin_never is left unanswered: it rejects itself
    });
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_twice", "{}", 0}), "resolved \"first\"");
    // A call the hook leaves unanswered is still rejected, with the same text an unknown command
    // gets.
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_never", "{}", 0}), "rejected command tavlin_never not found");
}

TEST_P(WindowShellContract, page_calls_go_through_admission_with_the_calling_web_views_window) {
    build("main");
    std::vector<std::string> windows;
    std::vector<std::string> callers;
    driver().set_page_call_handling(
        [&](std::string_view, std::string_view window, std::string_view) {
            windows.emplace_back(window);
            return window == "main";
        },
        [&](CommandCall& call) {
            callers.push_back(call.webview_label());
            call.resolve(nullptr);
            return true;
        });
    // "other" is built after the handling was set and is still covered by it.
    build("other");
    EXPECT_EQ(driver().call_from_page("main", {"tavlin_x", "{}", 0}), "resolved null");
    EXPECT_EQ(driver().call_from_page("other", {"tavlin_x", "{}", 0}), "rejected command tavlin_x not allowed");
    // Admission sees the label of the calling web view's window; "other" reaches admission but is
    // refused, so only "main" reaches the hook.
    EXPECT_EQ(windows, (std::vector<std::string>{"main", "other"}));
    EXPECT_EQ(callers, std::vector<std::string>{"main"});
}

}  // namespace tavlin::window_shell::contract
