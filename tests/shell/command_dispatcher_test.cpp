/*
 * Checks dispatch_command against a test-local table with one row for each kind of input and
 * result, so the decoding is covered even where no real command takes that input. Each row's
 * handler writes what it was given into the fixture's Received value. dispatch wraps the command
 * name, arguments and web view id in a CommandCall on a fake shell, catches the answer through a
 * callback, and records whether the name matched a row. The cases check that a rejection names the
 * command, the key and the reason without running the handler, that a name with no row is left to
 * the shell, and that the handler's return type decides whether the answer is null, text or a
 * boolean.
 */
#include "shell/command_dispatcher.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/command_inputs.hpp"
#include "theme/theme_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using namespace command_inputs;
using nlohmann::json;
using ::testing::AllOf;
using ::testing::HasSubstr;
using window_shell::CommandAnswer;
using window_shell::CommandArguments;
using window_shell::RawBody;

// What the test handlers were given, so each case can check the decoded
// value and whether a handler ran at all.
struct Received {
    // Counts handler runs. Rejection cases expect it to stay at zero, and the t_plain case expects
    // 4 after four dispatches.
    int calls = 0;
    std::string webview;
    std::vector<std::string> texts;
    std::optional<double> number;
    std::optional<std::int64_t> integer;
    std::optional<bool> flag;
    // Nested optional: an empty outer value means the handler never ran, and an empty inner value
    // means it ran and got none. This lets the optional-text cases tell "not called" apart from
    // "called with nullopt".
    std::optional<std::optional<std::string>> optional_text;
    // Address of the ThemeState handed to t_shared. It is compared with the registered
    // shared_ptr's get() to show that the handler got that same object.
    ThemeState* state = nullptr;
};

// known is what dispatch_command returned, meaning the name matched a row. answer is set only if
// the call delivered an answer to its callback.
struct Outcome {
    bool known = false;
    std::optional<CommandAnswer> answer;
};

// A table with one row per kind of input and result, so the decoding is
// exercised for every type, whether or not a real command takes it.
class CommandDispatcherTest : public ::testing::Test {
protected:
    CommandDispatcherTest() {
        // Handlers capture this reference to the fixture member. Cases reset it with received =
        // {}, which assigns in place, so the captured reference stays valid.
        auto& r = received;
        table = {
            command_row(
                "t_text",
                [&r](window_shell::WindowShell&, const std::string& webview, const std::string& title) {
                    ++r.calls;
                    r.webview = webview;
                    r.texts = {title};
                },
                App{}, CallingWebView{}, Text{"title"}),
            command_row(
                "t_number",
                [&r](double px) {
                    ++r.calls;
                    r.number = px;
                },
                Number{"px"}),
            command_row(
                "t_integer",
                [&r](std::int64_t bytes) {
                    ++r.calls;
                    r.integer = bytes;
                },
                Integer{"cssBytes"}),
            command_row(
                "t_flag",
                [&r](bool dark) {
                    ++r.calls;
                    r.flag = dark;
                    // Returning a string makes the answer a JSON string.
                    // answers_null_text_or_boolean_by_result_kind expects "dark" for dark=true.
                    return std::string(dark ? "dark" : "light");
                },
                Flag{"dark"}),
            command_row(
                "t_optional",
                [&r](window_shell::WindowShell&, std::optional<std::string> url) {
                    ++r.calls;
                    r.optional_text = std::move(url);
                    // A bool result becomes a JSON boolean answer, whether or not url was present.
                    return true;
                },
                App{}, OptionalText{"url"}),
            command_row(
                "t_two",
                [&r](const std::string& kind, const std::string& detail) {
                    ++r.calls;
                    r.texts = {kind, detail};
                },
                Text{"kind"}, Text{"detail"}),
            command_row(
                "t_shared",
                [&r](ThemeState& state, const std::string& name) {
                    ++r.calls;
                    r.state = &state;
                    r.texts = {name};
                    // Returns false so that the shared-state case can expect json(false) rather
                    // than the default true seen elsewhere.
                    return false;
                },
                SharedState<ThemeState>{}, Text{"name"}),
            command_row(
                "t_plain",
                [&r](window_shell::WindowShell&) {
                    ++r.calls;
                    // An empty string still counts as a text result: the answer is json(""), not
                    // null.
                    return std::string();
                },
                App{}),
        };
    }

    // The CommandCall lives in an inner scope, so it is destroyed before outcome is returned. The
    // unknown-name case expects an answer to be present even though dispatch_command found no row.
    Outcome dispatch(const std::string& command, CommandArguments arguments, const std::string& webview = "main") {
        Outcome outcome;
        {
            window_shell::CommandCall call(shell, command, webview, std::move(arguments),
                                           [&outcome](CommandAnswer answer) { outcome.answer = std::move(answer); });
            outcome.known = dispatch_command(table, call);
        }
        return outcome;
    }

    Outcome dispatch(const std::string& command, const char* arguments_json) {
        // json::parse throws on malformed text, so every JSON string passed here must be valid
        // JSON.
        return dispatch(command, CommandArguments{json::parse(arguments_json)});
    }

    window_shell::FakeShell shell;
    std::vector<CommandRow> table;
    Received received;
};

struct RejectionCase {
    const char* what;
    const char* command;
    const char* arguments;  // JSON text
    const char* key;        // the input the rejection must name
    const char* reason;     // a phrase of the rejection text
};

TEST_F(CommandDispatcherTest, rejects_missing_and_mistyped_arguments_naming_command_and_key) {
    // Notable rows: an array or a string as the whole arguments reads as "missing", not as a type
    // error. 12.0 and 1e2 parse as floating-point and are refused as integers. 2^63
    // (9223372036854775808) fits only an unsigned parse and is reported as beyond 64 signed bits.
    // Values past either end become floating-point and get only "expected an integer". "Dark" does
    // not satisfy "dark", so keys are case-sensitive. With both keys absent only "kind" is named,
    // so decoding stops at the first failed input.
    const RejectionCase cases[] = {
        {"text missing", "t_text", "{}", "title", "missing"},
        {"text null", "t_text", R"({"title":null})", "title", "expected a string, got null"},
        {"text as number", "t_text", R"({"title":5})", "title", "expected a string"},
        {"text as object", "t_text", R"({"title":{"a":1}})", "title", "expected a string"},
        {"arguments an array", "t_text", R"(["title"])", "title", "missing"},
        {"arguments a string", "t_text", R"("title")", "title", "missing"},
        {"number as string", "t_number", R"({"px":"72"})", "px", "expected a number"},
        {"number as flag", "t_number", R"({"px":true})", "px", "expected a number"},
        {"integer with fraction", "t_integer", R"({"cssBytes":12.5})", "cssBytes", "expected an integer"},
        {"integer written 12.0", "t_integer", R"({"cssBytes":12.0})", "cssBytes", "got a floating-point number"},
        {"integer with exponent", "t_integer", R"({"cssBytes":1e2})", "cssBytes", "got a floating-point number"},
        {"integer as string", "t_integer", R"({"cssBytes":"12"})", "cssBytes", "got a string"},
        {"integer above int64", "t_integer", R"({"cssBytes":9223372036854775808})", "cssBytes",
         "beyond 64 signed bits"},
        {"integer below int64", "t_integer", R"({"cssBytes":-9223372036854775809})", "cssBytes", "expected an integer"},
        {"integer above uint64", "t_integer", R"({"cssBytes":18446744073709551616})", "cssBytes",
         "expected an integer"},
        {"flag as number 1", "t_flag", R"({"dark":1})", "dark", "expected a boolean"},
        {"flag as string true", "t_flag", R"({"dark":"true"})", "dark", "expected a boolean, got a string"},
        {"flag missing", "t_flag", R"({"Dark":true})", "dark", "missing"},
        {"optional text as number", "t_optional", R"({"url":3})", "url", "expected a string or null"},
        {"optional text as array", "t_optional", R"({"url":["x"]})", "url", "expected a string or null"},
        {"first of two faults", "t_two", "{}", "kind", "missing"},
        {"second of two", "t_two", R"({"kind":"ready"})", "detail", "missing"},
    };
    for (const RejectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the record so that calls == 0 reflects this case alone.
        received = {};
        const Outcome outcome = dispatch(c.command, c.arguments);
        // A matched name counts as known even when its arguments are rejected. Only an unmatched
        // name returns false.
        EXPECT_TRUE(outcome.known);
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_FALSE(outcome.answer->resolved);
        EXPECT_THAT(outcome.answer->error, AllOf(HasSubstr(c.command), HasSubstr(c.key), HasSubstr(c.reason)));
        EXPECT_EQ(received.calls, 0);
    }
}

TEST_F(CommandDispatcherTest, rejects_raw_byte_body_where_a_keyed_argument_is_needed) {
    for (const char* command : {"t_text", "t_number", "t_integer", "t_flag", "t_optional"}) {
        SCOPED_TRACE(command);
        // The bytes spell an empty JSON object, but a raw body is never parsed as JSON. Every
        // command with a keyed input must refuse it.
        const Outcome outcome = dispatch(command, CommandArguments{RawBody{'{', '}'}});
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_FALSE(outcome.answer->resolved);
        EXPECT_THAT(outcome.answer->error, AllOf(HasSubstr(command), HasSubstr("raw byte body")));
    }
    EXPECT_EQ(received.calls, 0);
}

TEST_F(CommandDispatcherTest, runs_commands_without_keyed_arguments_whatever_the_arguments) {
    // t_plain takes only the shell, so nothing is decoded. An array, null, a string and a raw body
    // all reach the handler, which gives four calls in total.
    const CommandArguments odd_arguments[] = {json::parse("[1,2]"), json(nullptr), json("text"), RawBody{0xff, 0x00}};
    for (const CommandArguments& arguments : odd_arguments) {
        const Outcome outcome = dispatch("t_plain", arguments);
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_TRUE(outcome.answer->resolved);
    }
    EXPECT_EQ(received.calls, 4);
}

TEST_F(CommandDispatcherTest, hands_text_and_calling_web_view_to_the_handler) {
    // The web view id comes from the call, not from the arguments, and the title reaches the
    // handler unchanged, punctuation included.
    const Outcome outcome = dispatch("t_text", CommandArguments{json{{"title", "(3) Chat | Teams"}}}, "pane-slack");
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_TRUE(outcome.answer->resolved);
    EXPECT_EQ(received.webview, "pane-slack");
    EXPECT_EQ(received.texts, std::vector<std::string>{"(3) Chat | Teams"});
}

TEST_F(CommandDispatcherTest, ignores_keys_no_input_asks_for) {
    // "extra" and the near-miss "kind2" are skipped. Only the keys named by inputs are read.
    const Outcome outcome = dispatch("t_two", R"({"kind":"ready","detail":"host","extra":[1],"kind2":null})");
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_TRUE(outcome.answer->resolved);
    EXPECT_EQ(received.texts, (std::vector<std::string>{"ready", "host"}));
}

// The last row is the uint64 maximum. As a double it rounds to 2^64, and the literal on the right
// rounds the same way, so the exact comparison holds.
TEST_F(CommandDispatcherTest, decodes_every_json_number_as_a_double) {
    const std::pair<const char*, double> cases[] = {
        {R"({"px":72})", 72.0},
        {R"({"px":-3})", -3.0},
        {R"({"px":72.5})", 72.5},
        {R"({"px":1e3})", 1000.0},
        {R"({"px":18446744073709551615})", 18446744073709551615.0},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments);
        received = {};
        const Outcome outcome = dispatch("t_number", arguments);
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_TRUE(outcome.answer->resolved);
        EXPECT_EQ(received.number, expected);
    }
}

TEST_F(CommandDispatcherTest, decodes_integers_across_the_signed_64_bit_range) {
    constexpr auto max = std::numeric_limits<std::int64_t>::max();
    constexpr auto min = std::numeric_limits<std::int64_t>::min();
    // Both int64 bounds are accepted. One past either end is refused in the rejection table.
    const std::pair<const char*, std::int64_t> cases[] = {
        {R"({"cssBytes":12})", 12},
        {R"({"cssBytes":0})", 0},
        {R"({"cssBytes":-7})", -7},
        {R"({"cssBytes":9223372036854775807})", max},
        {R"({"cssBytes":-9223372036854775808})", min},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments);
        received = {};
        const Outcome outcome = dispatch("t_integer", arguments);
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_TRUE(outcome.answer->resolved);
        EXPECT_EQ(received.integer, expected);
    }
}

TEST_F(CommandDispatcherTest, treats_absent_and_null_optional_text_as_none) {
    // An empty string is kept as an empty text, which is distinct from an absent key or null.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"{}", std::nullopt},
        {R"({"url":null})", std::nullopt},
        {R"({"url":""})", std::string()},
        {R"({"url":"https://x.slack.com/archives/C1"})", std::string("https://x.slack.com/archives/C1")},
    };
    for (const auto& [arguments, expected] : cases) {
        SCOPED_TRACE(arguments);
        received = {};
        const Outcome outcome = dispatch("t_optional", arguments);
        ASSERT_TRUE(outcome.answer.has_value());
        EXPECT_TRUE(outcome.answer->resolved);
        ASSERT_EQ(received.calls, 1);
        EXPECT_EQ(received.optional_text, std::optional<std::optional<std::string>>(expected));
    }
}

TEST_F(CommandDispatcherTest, answers_null_text_or_boolean_by_result_kind) {
    // void result answers null, an empty string answers "", a non-empty string answers that text,
    // and bool answers a JSON boolean.
    const Outcome none = dispatch("t_two", R"({"kind":"a","detail":"b"})");
    ASSERT_TRUE(none.answer.has_value());
    EXPECT_TRUE(none.answer->value.is_null());

    const Outcome empty_text = dispatch("t_plain", "{}");
    ASSERT_TRUE(empty_text.answer.has_value());
    EXPECT_EQ(empty_text.answer->value, json(""));

    const Outcome text = dispatch("t_flag", R"({"dark":true})");
    ASSERT_TRUE(text.answer.has_value());
    EXPECT_EQ(text.answer->value, json("dark"));

    const Outcome flag = dispatch("t_optional", "{}");
    ASSERT_TRUE(flag.answer.has_value());
    EXPECT_EQ(flag.answer->value, json(true));
    EXPECT_TRUE(flag.answer->value.is_boolean());
}

TEST_F(CommandDispatcherTest, matches_names_exactly) {
    // Case, surrounding spaces, a prefix, a suffix, the empty name and a trailing newline all fail
    // to match. None of them reaches a handler.
    for (const char* name : {"T_TEXT", "t_text ", " t_text", "t_tex", "t_text2", "", "t_text\n"}) {
        SCOPED_TRACE(name);
        const Outcome outcome = dispatch(name, R"({"title":"x"})");
        EXPECT_FALSE(outcome.known);
    }
    EXPECT_EQ(received.calls, 0);
}

TEST_F(CommandDispatcherTest, leaves_unknown_names_to_the_shell_to_answer_not_found) {
    const Outcome outcome = dispatch("t_unknown", "{}");
    EXPECT_FALSE(outcome.known);
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_FALSE(outcome.answer->resolved);
    // No row matched, yet an answer arrives, and it is the shell's not-found text for the name.
    EXPECT_EQ(outcome.answer->error, window_shell::not_found_text("t_unknown"));
}

TEST_F(CommandDispatcherTest, rejects_a_missing_shared_state_naming_state) {
    // No ThemeState is registered on this fresh fake shell, so the shared-state input fails and
    // names "state" before the handler runs.
    const Outcome outcome = dispatch("t_shared", R"({"name":"tokyo"})");
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_FALSE(outcome.answer->resolved);
    EXPECT_THAT(outcome.answer->error, AllOf(HasSubstr("t_shared"), HasSubstr("state")));
    EXPECT_EQ(received.calls, 0);
}

TEST_F(CommandDispatcherTest, hands_a_registered_shared_state_by_reference) {
    auto state = std::make_shared<ThemeState>();
    // After registration, the handler receives a reference to this same object, not a fresh one.
    shell.states().register_state(state);
    const Outcome outcome = dispatch("t_shared", R"({"name":"tokyo"})");
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_TRUE(outcome.answer->resolved);
    EXPECT_EQ(outcome.answer->value, json(false));
    EXPECT_EQ(received.state, state.get());
}

TEST_F(CommandDispatcherTest, takes_the_state_before_later_arguments) {
    // Inputs are taken in order: a missing state is named even when the
    // keyed argument after it is missing too.
    const Outcome outcome = dispatch("t_shared", "{}");
    ASSERT_TRUE(outcome.answer.has_value());
    EXPECT_THAT(outcome.answer->error, HasSubstr("state"));
    // The absence of "name" shows that decoding stopped at the state and never reached the keyed
    // argument.
    EXPECT_THAT(outcome.answer->error, ::testing::Not(HasSubstr("name")));
}

}  // namespace
}  // namespace tavlin
