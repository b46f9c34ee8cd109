// Each command's arguments have a limit of their own, checked once the call
// is admitted and before anything reads them: a call whose arguments are
// just within it is read and dispatched, one a byte past it is refused at
// once with a clear error, and a page that repeats an oversized call costs
// one log line per command.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "application_admission.hpp"
#include "fake_webview_window.hpp"
#include "manifest/command_names.hpp"
#include "manifest/services.hpp"
#include "pages/slack_shortcut_store.hpp"
#include "shell/command_dispatcher.hpp"
#include "shell/command_table.hpp"
#include "shell_test_support.hpp"
#include "temporary_dir.hpp"
#include "window_shell/fake/fake_shell.hpp"
#include "window_shell/page_message.hpp"

namespace tavlin {
namespace {

using nlohmann::json;
using window_shell::CommandArguments;
using window_shell::FakeShell;

constexpr std::size_t KIB = 1024;

// What each command's arguments may weigh as JSON text: twice what its
// scripts send at most, where every character weighs six bytes; a few KiB
// for the commands that send a short text or nothing.
struct Limit {
    const char* command;
    std::size_t bytes;
};
const Limit LIMITS[] = {
    {"tavlin_set_badge", 4 * KIB},
    {"tavlin_open_muse", 4 * KIB},
    {"tavlin_show_view", 4 * KIB},
    {"tavlin_set_pane_inset", 4 * KIB},
    {"tavlin_set_window_mode", 4 * KIB},
    {"tavlin_get_theme_css", 4 * KIB},
    {"tavlin_theme_applied", 4 * KIB},
    {"tavlin_get_slack_theme_css", 4 * KIB},
    {"tavlin_drop_probe", 4 * KIB},
    {"tavlin_banner_probe", 16 * KIB},
    {"tavlin_bridge_report", 4 * KIB},
    {"tavlin_rail_probe_report", 32 * KIB},
    {"tavlin_pane_diagnose", 4 * KIB},
    {"tavlin_pane_diagnose_report", 4 * KIB},
    {"tavlin_teams_dump_report", 128 * KIB},
    {"tavlin_slack_dump_report", 64 * KIB},
    {"tavlin_attach_file", 4 * KIB},
    {"tavlin_open_slack_dms", 4 * KIB},
    {"tavlin_pin_slack_channel", 8 * KIB},
    {"tavlin_get_slack_shortcuts", 4 * KIB},
    {"tavlin_open_slack_shortcut", 4 * KIB},
    {"tavlin_remove_slack_shortcut", 4 * KIB},
};

// A text of n characters as heavy as JSON makes them: each a control
// character, written "\u0001".
std::string heavy(std::size_t characters) { return std::string(characters, '\x01'); }

// The heaviest arguments the application's scripts send for each command:
// their own cuts (a bridge report's 300 characters, a rail probe's 2,400,
// a banner's 140 of text and 700 of markup, the dumps' 4,000 and 8,000, a
// channel name's 60), an address or host as long as they come (a host of
// 253, an address of 2,048), and the longest words. The Teams title is a
// view, a chat or meeting name and the product: 300 characters.
struct Largest {
    const char* command;
    json arguments;
    bool short_text;  // a short text, a flag, a number or nothing
};
std::vector<Largest> largest_arguments() {
    const std::string host(253, 'h');
    std::string types;
    for (int i = 0; i < 16; ++i) types += (i > 0 ? "," : "") + std::string(64, 't');
    // A channel whose ids are as long as a pin may hold them: 64 characters.
    const std::string team = "T" + std::string(63, 'A');
    const std::string channel_id = "C" + std::string(63, 'B');
    const std::string channel = "https://app.slack.com/client/" + team + "/" + channel_id;
    return {
        {"tavlin_set_badge", {{"title", heavy(300)}}, true},
        {"tavlin_open_muse", json::object(), true},
        {"tavlin_show_view", {{"view", "teams"}}, true},
        {"tavlin_set_pane_inset", {{"px", -1.7976931348623157e308}}, true},
        {"tavlin_set_window_mode", {{"mode", "light"}}, true},
        {"tavlin_get_theme_css", json::object(), true},
        {"tavlin_theme_applied", {{"cssBytes", -9007199254740991LL}}, true},
        {"tavlin_get_slack_theme_css", {{"dark", false}}, true},
        {"tavlin_drop_probe",
         {{"detail", "dragover host=" + host + " types=[" + types + "] files=4294967295"}},
         true},
        {"tavlin_banner_probe",
         {{"detail", "suppressed host=" + host + " why=interactive-content text=\"" + heavy(140) +
                         "\" html=" + heavy(700)}},
         false},
        {"tavlin_bridge_report", {{"kind", "invoke-failure"}, {"detail", heavy(300)}}, true},
        {"tavlin_rail_probe_report", {{"kind", "invoke-before"}, {"detail", heavy(2400)}}, false},
        {"tavlin_pane_diagnose", json::object(), true},
        {"tavlin_pane_diagnose_report", {{"kind", "dms"}, {"text", "no-helper"}}, true},
        {"tavlin_teams_dump_report", {{"text", heavy(8000)}}, false},
        {"tavlin_slack_dump_report", {{"text", heavy(4000)}}, false},
        {"tavlin_attach_file", json::object(), true},
        {"tavlin_open_slack_dms", json::object(), true},
        {"tavlin_pin_slack_channel",
         {{"name", heavy(60)}, {"url", channel + "?" + std::string(2048 - channel.size() - 1, 'q')}},
         false},
        {"tavlin_get_slack_shortcuts", json::object(), true},
        {"tavlin_open_slack_shortcut", {{"url", channel}}, true},
        {"tavlin_remove_slack_shortcut", {{"id", team + "-" + channel_id}}, true},
    };
}

// Arguments whose JSON text is exactly bytes long: a key no command reads,
// padded.
json weighing(std::size_t bytes) {
    json arguments{{"pad", ""}};
    arguments["pad"] = std::string(bytes - arguments.dump().size(), 'x');
    return arguments;
}

std::string refusal(const std::string& command, std::size_t bytes) {
    return "command " + command + " refused: its arguments exceed " + std::to_string(bytes / KIB) + " KiB";
}

class ArgumentLimits : public ::testing::Test {
protected:
    ArgumentLimits() : shell(testing::with_application_admission(testing::with_data_dir(dir))) {
        testing::open_webview_window(shell, "main", std::string(services::TEAMS_URL));
        testing::open_webview_window(shell, "popup-1", std::string(services::TEAMS_URL));
    }

    window_shell::CommandAnswer send(const std::string& label, const std::string& command, std::size_t bytes) {
        return shell.page_call(label, command, CommandArguments{weighing(bytes)});
    }

    // The refusal lines logged for a web view and command.
    long refusals_logged(const std::string& label, const std::string& command) const {
        const auto lines = testing::diag_log_messages(dir.path());
        const std::string start = "page call refused [" + label + "]: " + command + " ";
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); });
    }

    testing::TemporaryDataDir dir;
    FakeShell shell;
};

TEST_F(ArgumentLimits, every_command_reads_a_call_within_its_limit_and_refuses_one_past_it) {
    ASSERT_EQ(std::size(LIMITS), manifest::COMMAND_NAMES.size());
    for (const auto& limit : LIMITS) {
        const std::string command = limit.command;
        const auto read_before = window_shell::page_call_bodies_read();
        const auto within = send("main", command, limit.bytes);
        EXPECT_EQ(window_shell::page_call_bodies_read(), read_before + 1) << command;
        EXPECT_EQ(within.error.find("refused"), std::string::npos) << command << ": " << within.error;

        const auto past = send("main", command, limit.bytes + 1);
        EXPECT_FALSE(past.resolved) << command;
        EXPECT_EQ(past.error, refusal(command, limit.bytes));
        // Refused from its size alone: nothing of it was read.
        EXPECT_EQ(window_shell::page_call_bodies_read(), read_before + 1) << command;
    }
}

// What the scripts send fits with room to spare, and is read; a command
// that takes a short text gets a few KiB at most.
TEST_F(ArgumentLimits, every_command_takes_twice_the_largest_arguments_its_scripts_send) {
    const auto table = largest_arguments();
    ASSERT_EQ(table.size(), manifest::COMMAND_NAMES.size());
    for (const Largest& row : table) {
        const std::string command = row.command;
        const std::size_t bytes = row.arguments.dump().size();
        const std::size_t limit = argument_limits(command_table()).limit_for(command);
        EXPECT_GE(limit, 2 * bytes) << command << " sends " << bytes << " bytes";
        if (row.short_text) {
            EXPECT_LE(limit, 4 * KIB) << command;
        }
        const auto read_before = window_shell::page_call_bodies_read();
        const auto answer = shell.page_call("main", command, CommandArguments{row.arguments});
        EXPECT_EQ(window_shell::page_call_bodies_read(), read_before + 1) << command;
        EXPECT_EQ(answer.error.find("refused"), std::string::npos) << command << ": " << answer.error;
    }
}

// Whatever a pin stores, the rail can send back: it opens a pin by its
// address and removes it by its id, within those commands' limits. Slack's
// own ids are a dozen characters; ids of 2,500 letters name no channel and
// are not pinned.
TEST_F(ArgumentLimits, a_pinned_channel_can_always_be_opened_and_removed) {
    pages::load_shortcuts(shell);
    struct Case {
        const char* what;
        std::size_t id_characters;
        bool pinned;
    };
    const Case CASES[] = {
        {"Slack's own ids", 11, true},
        {"the longest ids a pin holds", 64, true},
        {"ids one character longer", 65, false},
        {"ids of 2,500 letters", 2500, false},
    };
    for (const auto& c : CASES) {
        const std::string url = "https://app.slack.com/client/T" + std::string(c.id_characters - 1, 'A') + "/C" +
                                std::string(c.id_characters - 1, 'B');
        const auto pin = shell.page_call("main", "tavlin_pin_slack_channel",
                                         CommandArguments{json{{"name", "general"}, {"url", url}}});
        EXPECT_EQ(pin.value, json(c.pinned)) << c.what << ": " << pin.error;
        const auto listed = shell.page_call("main", "tavlin_get_slack_shortcuts", CommandArguments{json::object()});
        ASSERT_TRUE(listed.resolved) << listed.error;
        const auto shortcuts = json::parse(listed.value.get<std::string>());
        ASSERT_EQ(shortcuts.size(), c.pinned ? 1U : 0U) << c.what;
        // What the rail holds it sends back as it is.
        for (const auto& shortcut : shortcuts) {
            const auto open = shell.page_call("main", "tavlin_open_slack_shortcut",
                                              CommandArguments{json{{"url", shortcut["url"]}}});
            EXPECT_EQ(open.value, json(true)) << c.what << ": " << open.error;
            const auto remove = shell.page_call("main", "tavlin_remove_slack_shortcut",
                                                CommandArguments{json{{"id", shortcut["id"]}}});
            EXPECT_EQ(remove.value, json(true)) << c.what << ": " << remove.error;
        }
    }
}

// A page repeating an oversized call is logged once per command; another
// web view sending the same is a page of its own.
TEST_F(ArgumentLimits, logs_one_line_per_page_and_command) {
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(send("main", "tavlin_set_badge", 16 * KIB * KIB).error, refusal("tavlin_set_badge", 4 * KIB));
        EXPECT_EQ(send("main", "tavlin_bridge_report", 100 * KIB).error, refusal("tavlin_bridge_report", 4 * KIB));
    }
    EXPECT_EQ(refusals_logged("main", "tavlin_set_badge"), 1);
    EXPECT_EQ(refusals_logged("main", "tavlin_bridge_report"), 1);
    EXPECT_EQ(refusals_logged("popup-1", "tavlin_set_badge"), 0);

    EXPECT_FALSE(send("popup-1", "tavlin_set_badge", 5 * KIB).resolved);
    EXPECT_FALSE(send("popup-1", "tavlin_set_badge", 5 * KIB).resolved);
    EXPECT_EQ(refusals_logged("popup-1", "tavlin_set_badge"), 1);
    EXPECT_EQ(refusals_logged("main", "tavlin_set_badge"), 1);

    const auto lines = testing::diag_log_messages(dir.path());
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "page call refused [main]: tavlin_set_badge sent 16777216 bytes of arguments, over its limit "
                        "of 4096; its further calls like it are refused without a line"),
              lines.end());
}

// A refused call is refused for admission first: its size is not even looked at.
TEST_F(ArgumentLimits, a_call_no_grant_admits_is_refused_as_not_allowed_whatever_it_weighs) {
    testing::open_webview_window(shell, "elsewhere", "https://claude.ai/");
    EXPECT_EQ(send("elsewhere", "tavlin_set_badge", 100 * KIB).error, "command tavlin_set_badge not allowed");
    EXPECT_EQ(refusals_logged("elsewhere", "tavlin_set_badge"), 0);
}

}  // namespace
}  // namespace tavlin
