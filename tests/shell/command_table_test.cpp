/*
 * Tests the application's real command table in two ways. One goes through the fake shell's
 * page_call, which applies the application's admission check before handle_command. The other
 * calls handle_command directly on a shell whose menu, shortcuts and main window have been built.
 * A hand-written list of every page command, giving its result kind, first keyed argument and a
 * wrongly typed value for it, runs as a parameterized suite so that a changed row of the table
 * fails here. A final test requires the list and the table to hold the same names. Other cases
 * cover the badge, refusal of near-miss names before dispatch, not-found answers for names outside
 * the table, and the diagnose report.
 */
#include "shell/command_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "fake_webview_window.hpp"
#include "browsing/main_window.hpp"
#include "browsing/pane_layout.hpp"
#include "manifest/command_names.hpp"
#include "manifest/services.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "shell/app_menu.hpp"
#include "shell/command_dispatcher.hpp"
#include "application_admission.hpp"
#include "shell_test_support.hpp"
#include "theme/theme_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using nlohmann::json;
using ::testing::AllOf;
using ::testing::HasSubstr;
using window_shell::CommandArguments;
using window_shell::FakeShell;

// The application's own table behind the real admission path: the
// permission table of the application record, then handle_command.
class CommandTableTest : public ::testing::Test {
protected:
    // page_call needs a calling web view, so a "main" window is opened at the service URL before
    // any case runs.
    CommandTableTest() : shell(testing::with_application_admission()) {
        testing::open_webview_window(shell, "main", std::string(services::TEAMS_URL));
    }

    FakeShell shell;
};

TEST_F(CommandTableTest, lists_each_command_once_and_only_commands_pages_may_call) {
    std::set<std::string_view> names;
    for (const CommandRow& row : command_table()) {
        // insert(...).second is false on a duplicate name. The find requires every row to be a
        // name the manifest lists.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_NE(std::find(manifest::COMMAND_NAMES.begin(), manifest::COMMAND_NAMES.end(), row.name),
                  manifest::COMMAND_NAMES.end())
            << row.name;
    }
}

TEST_F(CommandTableTest, set_badge_sets_the_badge_and_resolves_null) {
    const auto answer =
        shell.page_call("main", "tavlin_set_badge", CommandArguments{json{{"title", "(5) Chat | Teams"}}});
    EXPECT_TRUE(answer.resolved) << answer.error;
    EXPECT_TRUE(answer.value.is_null());
    // The badge count comes from the parenthesised number leading the title: "(5) ..." gives 5.
    EXPECT_EQ(shell.badge(), 5);
}

TEST_F(CommandTableTest, set_badge_ignores_extra_keys) {
    const auto answer =
        shell.page_call("main", "tavlin_set_badge", CommandArguments{json{{"title", "(2) Teams"}, {"count", 99}}});
    EXPECT_TRUE(answer.resolved) << answer.error;
    EXPECT_EQ(shell.badge(), 2);
}

TEST_F(CommandTableTest, set_badge_without_a_text_title_changes_nothing) {
    // The first call sets the badge to 4 and the update count is recorded. Each faulty shape (no
    // key, null, a number, a raw body) must be refused naming "title" and must leave both values
    // unchanged.
    ASSERT_TRUE(shell.page_call("main", "tavlin_set_badge", CommandArguments{json{{"title", "(4) Teams"}}}).resolved);
    const int updates = shell.badge_updates();
    const CommandArguments faulty[] = {json::object(), json{{"title", nullptr}}, json{{"title", 7}},
                                       window_shell::RawBody{'(', '9', ')'}};
    for (const CommandArguments& arguments : faulty) {
        const auto answer = shell.page_call("main", "tavlin_set_badge", arguments);
        EXPECT_FALSE(answer.resolved);
        EXPECT_THAT(answer.error, HasSubstr("title"));
    }
    EXPECT_EQ(shell.badge(), 4);
    EXPECT_EQ(shell.badge_updates(), updates);
}

TEST_F(CommandTableTest, near_miss_names_are_refused_before_dispatch) {
    for (const char* name : {"TAVLIN_SET_BADGE", "tavlin_set_badge ", "tavlin_set"}) {
        SCOPED_TRACE(name);
        const auto answer = shell.page_call("main", name, CommandArguments{json{{"title", "(1) x"}}});
        EXPECT_FALSE(answer.resolved);
        // The answer is the not-allowed text, not not-found: admission refuses these names before
        // handle_command sees them, so the badge is never updated.
        EXPECT_EQ(answer.error, window_shell::not_allowed_text(name));
    }
    EXPECT_EQ(shell.badge_updates(), 0);
}

// The report reads the theme engine's stashes and the pane inset, which the
// page layer that writes the report cannot reach itself.
TEST_F(CommandTableTest, pane_diagnose_reports_the_inset_and_the_theme_stashes) {
    // Each stash gets a distinct value so that the expected report pins both the values and the
    // fixed order and separators between them.
    tavlin_set_pane_inset(shell, 96);
    theme::ThemeRuntime& theme = theme::theme_runtime(shell);
    theme.pick.set("tokyo (100B payload)");
    theme.chrome_paint.set("tokyo/dark #0a0c18");
    theme.page_ack.set("100B");
    theme.current_payload.set("tokyo (100B)");
    const auto answer = shell.page_call("main", "tavlin_pane_diagnose", CommandArguments{json::object()});
    ASSERT_TRUE(answer.resolved) << answer.error;
    ASSERT_TRUE(answer.value.is_string());
    const std::string report = answer.value.get<std::string>();
    EXPECT_THAT(report, HasSubstr("; rail inset: 96; "));
    EXPECT_THAT(report, HasSubstr(" || theme pick: tokyo (100B payload); chrome paint: tokyo/dark #0a0c18; page ack: "
                                  "100B; current payload: tokyo (100B); mode reports: "));
}

TEST_F(CommandTableTest, a_name_outside_the_table_is_not_found) {
    // Admitted (a shell whose permission table grants everything) but not
    // one of the 22: handle_command leaves the answer to the shell.
    FakeShell open_shell([] {
        FakeShell::Options options;
        // This shell admits every name and routes to handle_command, so any refusal comes from the
        // table itself, and the shell answers not-found.
        options.admits = [](std::string_view, std::string_view, std::string_view) { return true; };
        options.on_command = handle_command;
        return options;
    }());
    testing::open_webview_window(open_shell, "main", std::string(services::TEAMS_URL));
    for (const char* name : {"tavlin_open_copilot", "TAVLIN_SET_BADGE", "tavlin_set_badge ", ""}) {
        const auto answer = open_shell.page_call("main", name, CommandArguments{json::object()});
        EXPECT_FALSE(answer.resolved) << name;
        EXPECT_EQ(answer.error, window_shell::not_found_text(name)) << name;
    }
}

// The page commands written out by hand, so that a changed row of the real
// table fails here: the result kind, and the first keyed argument with a
// value of the wrong JSON type for it.
enum class Kind { Null, Text, Flag };

struct CommandCase {
    const char* command;
    // Each row needs an entry here.
    json valid;  // a call that reaches the handler
    Kind result;
    const char* first_key;  // nullptr: no keyed argument
    json wrong;             // a value of another type for the first key
};

// One row per page command. A null wrong value stands for a type mismatch only where the key takes
// plain text, since null is accepted by the optional url key. That row's valid call passes url as
// null.
const std::vector<CommandCase> COMMAND_CASES = {
    {"tavlin_set_badge", {{"title", "(1) Chat"}}, Kind::Null, "title", 1},
    {"tavlin_open_muse", json::object(), Kind::Null, nullptr, nullptr},
    {"tavlin_show_view", {{"view", "teams"}}, Kind::Null, "view", false},
    {"tavlin_set_pane_inset", {{"px", 72}}, Kind::Null, "px", "72"},
    {"tavlin_set_window_mode", {{"mode", "dark"}}, Kind::Null, "mode", nullptr},
    {"tavlin_get_theme_css", json::object(), Kind::Text, nullptr, nullptr},
    {"tavlin_theme_applied", {{"cssBytes", -3}}, Kind::Null, "cssBytes", 12.5},
    {"tavlin_get_slack_theme_css", {{"dark", true}}, Kind::Text, "dark", 1},
    {"tavlin_drop_probe", {{"detail", "d"}}, Kind::Null, "detail", json::array()},
    {"tavlin_banner_probe", {{"detail", "d"}}, Kind::Null, "detail", json::object()},
    {"tavlin_bridge_report", {{"kind", "k"}, {"detail", "d"}}, Kind::Null, "kind", 0},
    {"tavlin_rail_probe_report", {{"kind", "k"}, {"detail", "d"}}, Kind::Null, "kind", true},
    {"tavlin_pane_diagnose", json::object(), Kind::Text, nullptr, nullptr},
    {"tavlin_pane_diagnose_report", {{"kind", "dms"}, {"text", "tab"}}, Kind::Null, "kind", nullptr},
    {"tavlin_teams_dump_report", {{"text", "t"}}, Kind::Null, "text", 5},
    {"tavlin_slack_dump_report", {{"text", "t"}}, Kind::Null, "text", json::array({"t"})},
    {"tavlin_attach_file", json::object(), Kind::Null, nullptr, nullptr},
    {"tavlin_open_slack_dms", json::object(), Kind::Null, nullptr, nullptr},
    {"tavlin_pin_slack_channel", {{"name", "general"}, {"url", "https://app.slack.com/client/T01/C02"}}, Kind::Flag,
     "name", 1},
    {"tavlin_get_slack_shortcuts", json::object(), Kind::Text, nullptr, nullptr},
    {"tavlin_open_slack_shortcut", {{"url", nullptr}}, Kind::Flag, "url", 7},
    {"tavlin_remove_slack_shortcut", {{"id", "T01-C02"}}, Kind::Flag, "id", nullptr},
};

// The application's dispatcher with the layers' shared states loaded,
// called directly: admission is the permission table's affair.
class CommandRows : public ::testing::TestWithParam<CommandCase> {
protected:
    // The shell is built over a temporary data directory. The menu, shortcut loading and main
    // window set up the shared states that some handlers take, and each build must succeed.
    CommandRows() : shell(testing::with_data_dir(data_dir)) {
        EXPECT_TRUE(build_menu(shell).ok());
        pages::load_shortcuts(shell);
        EXPECT_TRUE(build_main_window(shell).ok());
    }
    // known is optional, so callers that only want the answer can skip it.
    window_shell::CommandAnswer dispatch(const std::string& command, json arguments, bool* known = nullptr) {
        window_shell::CommandAnswer answer;
        {
            window_shell::CommandCall call(shell, command, "main", CommandArguments{std::move(arguments)},
                                           [&answer](window_shell::CommandAnswer given) { answer = std::move(given); });
            const bool found = handle_command(call);
            if (known) *known = found;
        }
        return answer;
    }

    // Declared before shell so that it is constructed first: the shell's initializer reads it.
    testing::TemporaryDataDir data_dir;
    FakeShell shell;
};

TEST_P(CommandRows, valid_arguments_give_the_result_kind_and_a_faulty_first_key_is_named) {
    const CommandCase& c = GetParam();
    bool known = false;
    const auto answer = dispatch(c.command, c.valid, &known);
    EXPECT_TRUE(known);
    ASSERT_TRUE(answer.resolved) << answer.error;
    switch (c.result) {
        case Kind::Null: EXPECT_TRUE(answer.value.is_null()) << answer.value; break;
        case Kind::Text: EXPECT_TRUE(answer.value.is_string()) << answer.value; break;
        case Kind::Flag: EXPECT_TRUE(answer.value.is_boolean()) << answer.value; break;
    }
    // Commands with no keyed argument are checked only for their result kind.
    if (c.first_key == nullptr) return;

    // The first key missing: named even when the other keys are there.
    json missing = c.valid;
    // Only the first key is removed. Other keys stay, so the error must name this key even though
    // later ones are valid.
    missing.erase(c.first_key);
    const auto without = dispatch(c.command, missing);
    if (std::string_view(c.command) == "tavlin_open_slack_shortcut") {
        // An optional text: absence is none, not an error.
        EXPECT_TRUE(without.resolved) << without.error;
    } else {
        EXPECT_FALSE(without.resolved);
        // The error must carry "missing argument " followed by the key, together with the command
        // name.
        EXPECT_THAT(without.error, AllOf(HasSubstr(c.command), HasSubstr(std::string("missing argument ") + c.first_key)));
    }

    json wrong = c.valid;
    // The key stays present but holds a value of another JSON type, so the error must be a type
    // mismatch for that key.
    wrong[c.first_key] = c.wrong;
    const auto mistyped = dispatch(c.command, wrong);
    EXPECT_FALSE(mistyped.resolved);
    EXPECT_THAT(mistyped.error,
                AllOf(HasSubstr(c.command), HasSubstr(std::string("argument ") + c.first_key + ": expected")));
}

INSTANTIATE_TEST_SUITE_P(Table, CommandRows, ::testing::ValuesIn(COMMAND_CASES),
                         [](const auto& info) { return std::string(info.param.command); });

TEST(CommandTableRows, the_table_has_exactly_the_22_commands) {
    std::set<std::string_view> listed;
    for (const auto& c : COMMAND_CASES) listed.insert(c.command);
    std::set<std::string_view> rows;
    for (const CommandRow& row : command_table()) rows.insert(row.name);
    // The size check catches a duplicated name in the list, which a set would silently merge. Set
    // equality catches a name present on only one side.
    EXPECT_EQ(listed.size(), 22u);
    EXPECT_EQ(rows, listed);
}

}  // namespace
}  // namespace tavlin
