#include "shell/command_table.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "fake_webview_window.hpp"
#include "manifest/command_names.hpp"
#include "manifest/services.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/pane_layout.hpp"
#include "shell_test_support.hpp"
#include "theme/theme_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using nlohmann::json;
using ::testing::HasSubstr;
using window_shell::CommandArguments;
using window_shell::FakeShell;

// The application's own table behind the real admission path: the
// permission table of the application record, then handle_command.
class CommandTableTest : public ::testing::Test {
protected:
    CommandTableTest() : shell(testing::with_application_admission()) {
        testing::open_webview_window(shell, "main", std::string(services::TEAMS_URL));
    }

    FakeShell shell;
};

TEST_F(CommandTableTest, lists_each_command_once_and_only_commands_pages_may_call) {
    std::set<std::string_view> names;
    for (const CommandRow& row : command_table()) {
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
    EXPECT_EQ(shell.badge(), 5);
}

TEST_F(CommandTableTest, set_badge_ignores_extra_keys) {
    const auto answer =
        shell.page_call("main", "tavlin_set_badge", CommandArguments{json{{"title", "(2) Teams"}, {"count", 99}}});
    EXPECT_TRUE(answer.resolved) << answer.error;
    EXPECT_EQ(shell.badge(), 2);
}

TEST_F(CommandTableTest, set_badge_without_a_text_title_changes_nothing) {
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
        EXPECT_EQ(answer.error, window_shell::not_allowed_text(name));
    }
    EXPECT_EQ(shell.badge_updates(), 0);
}

// The report reads the theme engine's stashes and the pane inset, which the
// page layer that writes the report cannot reach itself.
TEST_F(CommandTableTest, pane_diagnose_reports_the_inset_and_the_theme_stashes) {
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

TEST_F(CommandTableTest, admitted_commands_without_a_row_are_not_found) {
    // Admitted by the permission table, but their handlers are not part of
    // the application yet: the shell answers for them.
    for (std::string_view name : manifest::COMMAND_NAMES) {
        const auto rows = command_table();
        if (std::any_of(rows.begin(), rows.end(), [&](const CommandRow& row) { return row.name == name; })) continue;
        const auto answer = shell.page_call("main", std::string(name), CommandArguments{json::object()});
        EXPECT_FALSE(answer.resolved);
        EXPECT_EQ(answer.error, window_shell::not_found_text(name));
    }
}

}  // namespace
}  // namespace tavlin
