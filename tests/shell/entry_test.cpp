/*
 * Checks the program's entry from outside: run_entry is given a record builder, a thread starter
 * and an app runner, and the tests swap each for a fake to pin the status and the whole
 * standard-error text of every start-up path. The web-process hooks of shell_config are run
 * against a FakeShell, whose standing notices and diag log show what they did. EntryHooksTest
 * keeps the hooks run_entry hands its runner and drives them on the fake shell, in the order the
 * shell would: menu, then setup, then run events, menu ids and page commands. StoredFileSquatters
 * puts unreadable things where the stored files belong, and the last test checks the thread the
 * record is built on.
 */
#include "shell/entry.hpp"

#include <pthread.h>
#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "pages/pages_state.hpp"
#include "shell/web_process_ends.hpp"
#include "theme/theme_state.hpp"
#include "fake_webview_window.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using window_shell::AppHooks;
using window_shell::RunEventHandler;

// The builder start-up really uses, for the cases whose failure lies in the thread or the runner
// instead.
Result<manifest::AppRecord> real_record() { return manifest::build_app_record(); }

// A thread starter with no thread: the job runs on the caller before this returns, so the record
// is ready when run_entry goes on.
Status run_here(const std::function<void()>& job) {
    job();
    return {};
}

// One path through run_entry: the builder and starter it is given, what the fake shell returns,
// and what must come out.
struct EntryCase {
    const char* what;
    RecordBuilder build_record;
    ThreadStarter start_thread;
    // The status the fake runner returns; only a case that reaches the shell can pass it through,
    // as the last one's 3 does.
    int run_result;
    // Whether run_app must be called exactly once; every other case must stop before it.
    bool reaches_the_shell;
    int expected_status;
    const char* expected_errors;  // the whole standard-error text
};

// "thread cannot start" prefixes the starter's own error text; a throw of 42 carries no message,
// so only the closing line is written; a starter that reports success without running the job
// leaves no record, which must still end with 101.
TEST(EntryTest, ends_with_status_101_and_a_reason_for_each_start_up_failure) {
    const EntryCase cases[] = {
        {"thread cannot start", real_record,
         [](const std::function<void()>&) -> Status {
             // The starter's text is passed on unchanged after the stack-size prefix.
             return make_error("Resource temporarily unavailable (os error 11)");
         },
         0, false, 101, "unable to create thread with 8MiB stack: Resource temporarily unavailable (os error 11)\n"},
        {"record builder fails", [] { return Result<manifest::AppRecord>(make_error("bad pattern 'https://*'")); },
         run_here, 0, false, 101,
         "application record: bad pattern 'https://*'\n"
         "the generated application record failed during its creation\n"},
        {"record builder throws", []() -> Result<manifest::AppRecord> { throw std::runtime_error("out of patterns"); },
         run_here, 0, false, 101,
         "application record: out of patterns\n"
         "the generated application record failed during its creation\n"},
        {"record builder throws something else", []() -> Result<manifest::AppRecord> { throw 42; }, run_here, 0,
         false, 101, "the generated application record failed during its creation\n"},
        {"record thread ends without a record", real_record, [](const std::function<void()>&) -> Status { return {}; },
         0, false, 101, "the generated application record failed during its creation\n"},
        {"event loop ends", real_record, run_here, 3, true, 3, ""},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream errors;
        int runs = 0;
        // Counts its calls and checks the record handed on is the built one, by its product name.
        const AppRunner run_app = [&](manifest::AppRecord record, AppHooks, RunEventHandler) {
            ++runs;
            EXPECT_EQ(record.identity.product_name, "Tavlin");
            return c.run_result;
        };
        // Everything run_entry writes to standard error lands in errors; comparing the whole text
        // makes any extra line a failure.
        EXPECT_EQ(run_entry(c.build_record, c.start_thread, run_app, errors), c.expected_status);
        EXPECT_EQ(errors.str(), c.expected_errors);
        // A failure before the shell must not call the runner at all.
        EXPECT_EQ(runs, c.reaches_the_shell ? 1 : 0);
    }
}

// The texts come from the record, not from the shell's own defaults.
TEST(EntryTest, the_shell_configuration_carries_the_texts_of_a_failed_start) {
    auto record = manifest::build_app_record();
    ASSERT_TRUE(record.ok());
    const window_shell::ShellConfig config = shell_config(record.value());
    EXPECT_EQ(config.build_failure_text, "error while building Tavlin");
    EXPECT_EQ(config.setup_failure_text, "error while setting up Tavlin");
    EXPECT_EQ(config.bundle_identifier, "app.tavlin.desktop");
    EXPECT_EQ(config.product_name, "Tavlin");
    EXPECT_EQ(config.external_opener, "xdg-open");
}

// Each line is the web view's label in brackets and a reason per kind of end, logged in the order
// reported.
TEST(EntryTest, the_shell_configuration_logs_each_web_process_end_with_its_web_view_and_why) {
    struct Row {
        std::string label;
        window_shell::WebProcessEnd why;
        std::string line;
    };
    const std::vector<Row> rows = {
        {"main", window_shell::WebProcessEnd::Crashed, "web process ended [main]: crashed"},
        {"pane-slack", window_shell::WebProcessEnd::MemoryLimit, "web process ended [pane-slack]: memory limit"},
        {"popup-2", window_shell::WebProcessEnd::EndedByApplication,
         "web process ended [popup-2]: ended by the application"},
    };
    auto record = manifest::build_app_record();
    ASSERT_TRUE(record.ok());
    const window_shell::ShellConfig config = shell_config(record.value());
    ASSERT_TRUE(config.reports_web_process_end);
    // The fake shell gets a folder of its own, where its diag log is read back at the end.
    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell(testing::with_data_dir(data_dir));
    std::vector<std::string> expected;
    for (const Row& row : rows) {
        config.reports_web_process_end(shell, row.label, row.why);
        expected.push_back(row.line);
    }
    EXPECT_EQ(testing::diag_log_messages(data_dir.path()), expected);
}

// Opens the web view of the label: in a window of its own, or as a pane
// added to the window.
void open_page(window_shell::FakeShell& shell, const std::string& label, const std::string& window) {
    // A label equal to its window's name opens a window of its own; any other label becomes a 400
    // x 300 pane at 72, 0 in that window.
    if (label == window) {
        testing::open_webview_window(shell, label, "https://example.org/");
        return;
    }
    window_shell::WebViewSpec pane;
    pane.label = label;
    // ASSERT in a void helper returns only from open_page, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_TRUE(shell.add_child_webview(window, std::move(pane), {72, 0}, {400, 300}).ok());
}

// The window that holds the web view says which page stopped and how to
// bring it back, while that page is in front, until a load of that web view
// brings a page or the user closes the notice.
TEST(EntryTest, the_shell_configuration_tells_of_each_web_process_end_in_the_window_of_its_web_view) {
    struct Row {
        std::string label;
        std::string window;
        std::string notice;
    };
    // Main is named Teams, panes "The ... pane", the other windows by their page, and every popup,
    // whatever opened it, "This page".
    const std::vector<Row> rows = {
        {"main", "main", "Teams has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"pane-slack", "main",
         "The Slack pane has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"pane-muse", "main",
         "The Muse pane has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"copilot", "copilot",
         "Copilot has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"slack-full", "slack-full",
         "Slack has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"popup-2", "popup-2",
         "This page has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"slack-popup-1", "slack-popup-1",
         "This page has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
        {"muse-popup-3", "muse-popup-3",
         "This page has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again."},
    };
    auto record = manifest::build_app_record();
    ASSERT_TRUE(record.ok());
    const window_shell::ShellConfig config = shell_config(record.value());
    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell(testing::with_data_dir(data_dir));
    for (const Row& row : rows) {
        ASSERT_NO_FATAL_FAILURE(open_page(shell, row.label, row.window));
    }
    using Standing = std::vector<std::pair<std::string, std::string>>;
    // Notices stack per window: the newest one is always at the back, tagged with its web view's
    // label.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        config.reports_web_process_end(shell, row.label, window_shell::WebProcessEnd::Crashed);
        ASSERT_FALSE(shell.window(row.window)->standing_notices.empty());
        EXPECT_EQ(shell.window(row.window)->standing_notices.back(), std::make_pair(row.label, row.notice));
    }
    // main's window holds the three, and shows the one of the view in front
    // (the Muse pane, added last); each goes with its own web view's next
    // load.
    EXPECT_EQ(shell.window("main")->standing_notices,
              (Standing{{"main", rows[0].notice}, {"pane-slack", rows[1].notice}, {"pane-muse", rows[2].notice}}));
    // The Muse pane was added last, so it is the view in front and its notice is the one shown.
    EXPECT_EQ(shell.shown_notice("main"), rows[2].notice);
    // Reloading pane-muse drops its own notice; nothing shows, though main's and pane-slack's
    // still stand, because the view in front has none.
    ASSERT_TRUE(shell.reload("pane-muse").ok());
    EXPECT_EQ(shell.shown_notice("main"), std::nullopt);
    // A load of main drops only main's notice.
    ASSERT_TRUE(shell.go_back("main").ok());
    EXPECT_EQ(shell.window("main")->standing_notices, (Standing{{"pane-slack", rows[1].notice}}));
    // With pane-muse hidden, pane-slack comes in front and its standing notice shows.
    ASSERT_TRUE(shell.hide_webview("pane-muse").ok());
    EXPECT_EQ(shell.shown_notice("main"), rows[1].notice);
    shell.close_notice("main");
    EXPECT_TRUE(shell.window("main")->standing_notices.empty());
    // A web view gone with its window is only logged.
    ASSERT_TRUE(shell.destroy_window("popup-2").ok());
    // No window holds popup-2 any more, so the report must still be logged and nothing else.
    config.reports_web_process_end(shell, "popup-2", window_shell::WebProcessEnd::Crashed);
    const auto lines = testing::diag_log_messages(data_dir.path());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "web process ended [popup-2]: crashed");
}

// While a web view's web process does not answer, the window that holds it
// says which page and what Resync does; the notice goes when it answers
// again. Both are logged.
TEST(EntryTest, the_shell_configuration_tells_while_a_web_process_does_not_answer_and_when_it_answers_again) {
    struct Row {
        std::string label;
        std::string window;
        std::string notice;
    };
    const std::vector<Row> rows = {
        {"main", "main",
         "Teams is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
        {"pane-slack", "main",
         "The Slack pane is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
        {"pane-muse", "main",
         "The Muse pane is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
        {"copilot", "copilot",
         "Copilot is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
        {"slack-full", "slack-full",
         "Slack is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
        {"popup-2", "popup-2",
         "This page is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
        {"slack-popup-1", "slack-popup-1",
         "This page is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it "
         "and loads it again."},
    };
    auto record = manifest::build_app_record();
    ASSERT_TRUE(record.ok());
    const window_shell::ShellConfig config = shell_config(record.value());
    ASSERT_TRUE(config.reports_web_process_responsiveness);
    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell(testing::with_data_dir(data_dir));
    for (const Row& row : rows) {
        ASSERT_NO_FATAL_FAILURE(open_page(shell, row.label, row.window));
    }
    std::vector<std::string> lines;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        // The text the window is given is the one web_process_unresponsive_notice builds for that
        // label.
        EXPECT_EQ(web_process_unresponsive_notice(row.label), row.notice);
        config.reports_web_process_responsiveness(shell, row.label, false);
        // Each report adds one log line; the expected log is built in the same order and compared
        // whole at the end.
        lines.push_back("web process not responding [" + row.label + "]");
        ASSERT_FALSE(shell.window(row.window)->standing_notices.empty());
        EXPECT_EQ(shell.window(row.window)->standing_notices.back(), std::make_pair(row.label, row.notice));
    }
    // Each notice goes with its own web view's answer, uncovering the others.
    using Standing = std::vector<std::pair<std::string, std::string>>;
    // Answering again removes only pane-muse's notice, leaving main's and pane-slack's in their
    // order.
    config.reports_web_process_responsiveness(shell, "pane-muse", true);
    lines.emplace_back("web process responding again [pane-muse]");
    EXPECT_EQ(shell.window("main")->standing_notices,
              (Standing{{"main", rows[0].notice}, {"pane-slack", rows[1].notice}}));
    for (const Row& row : rows) {
        if (row.label == "pane-muse") continue;
        config.reports_web_process_responsiveness(shell, row.label, true);
        lines.push_back("web process responding again [" + row.label + "]");
        // Main's window is left out here: it still holds notices until the loop has answered for
        // all three of its views.
        if (row.window != "main") {
            EXPECT_TRUE(shell.window(row.window)->standing_notices.empty()) << row.label;
        }
    }
    EXPECT_TRUE(shell.window("main")->standing_notices.empty());
    // A web view gone with its window is only logged.
    ASSERT_TRUE(shell.destroy_window("popup-2").ok());
    config.reports_web_process_responsiveness(shell, "popup-2", false);
    lines.emplace_back("web process not responding [popup-2]");
    // Every report, including the one for the destroyed popup, appears once, in order.
    EXPECT_EQ(testing::diag_log_messages(data_dir.path()), lines);
}

// The hooks the entry hands the shell, run against the fake backend.
class EntryHooksTest : public ::testing::Test {
protected:
    // run_entry runs with the real builder on the calling thread; the runner keeps the hooks and
    // the run-event handler and returns 0 at once, so no event loop ever starts and the test
    // drives the hooks itself.
    EntryHooksTest() : shell(testing::with_data_dir(data_dir)) {
        // The standard-error text is not checked; the real builder is expected to succeed.
        std::ostringstream errors;
        run_entry(
            real_record, run_here,
            [this](manifest::AppRecord, AppHooks given_hooks, RunEventHandler given_run_event) {
                hooks = std::move(given_hooks);
                on_run_event = std::move(given_run_event);
                return 0;
            },
            errors);
    }

    std::vector<std::string> log() const { return testing::diag_log_messages(data_dir.path()); }

    // Declared before shell: members are built in this order, so the folder exists when the
    // shell's constructor is given it.
    testing::TemporaryDataDir data_dir;
    window_shell::FakeShell shell;
    AppHooks hooks;
    RunEventHandler on_run_event;
};

// Building the menu gives five submenus and already registers ThemeState on the shell.
TEST_F(EntryHooksTest, registers_menu_builder_menu_command_and_setup_hooks) {
    ASSERT_TRUE(hooks.build_menu);
    auto bar = hooks.build_menu(shell);
    ASSERT_TRUE(bar.ok());
    EXPECT_EQ(bar.value().submenus.size(), 5u);
    EXPECT_NE(shell.states().find<ThemeState>(), nullptr);
    EXPECT_TRUE(hooks.on_menu);
    EXPECT_TRUE(hooks.on_command);
    EXPECT_TRUE(hooks.setup);
    EXPECT_TRUE(on_run_event);
}

// The stored pin's name "#general" loads as "general", and its thread URL is cut back to the
// channel's, ".../client/T01/C02".
TEST_F(EntryHooksTest, setup_registers_the_stored_slack_pins) {
    std::ofstream(data_dir.path() / "slack-shortcuts.json")
        << R"([["T01-C02","#general","https://app.slack.com/client/T01/C02/thread/x"]])";
    ASSERT_TRUE(hooks.build_menu(shell).ok());
    // The menu builder only builds the menu.
    EXPECT_EQ(shell.states().find<SlackShortcutsState>(), nullptr);
    ASSERT_TRUE(hooks.setup(shell).ok());
    auto* pins = shell.states().find<SlackShortcutsState>();
    ASSERT_NE(pins, nullptr);
    const std::vector<SlackShortcut> expected = {{"T01-C02", "general", "https://app.slack.com/client/T01/C02"}};
    EXPECT_EQ(pins->shortcuts, expected);
}

TEST_F(EntryHooksTest, setup_hook_sets_up_the_application_and_run_events_reach_it) {
    // A run event before setup has no application to act on.
    on_run_event(window_shell::RunEvent::Reopen);
    EXPECT_THAT(log(), IsEmpty());

    ASSERT_TRUE(hooks.setup(shell).ok());
    ASSERT_NE(shell.window("main"), nullptr);
    // Closing hides main rather than destroying it; Reopen then makes the same window visible
    // again.
    shell.request_close("main");
    on_run_event(window_shell::RunEvent::Reopen);
    EXPECT_TRUE(shell.window("main")->visible);
    EXPECT_THAT(log(), ::testing::Contains("reopen event"));
}

TEST_F(EntryHooksTest, menu_hook_hands_menu_ids_to_the_menu_handler) {
    ASSERT_TRUE(hooks.setup(shell).ok());
    shell.request_close("main");
    // The tray's open item brings back the hidden main window, as Reopen does.
    hooks.on_menu(shell, {"tray-open"});
    EXPECT_TRUE(shell.window("main")->visible);
}

TEST_F(EntryHooksTest, command_hook_dispatches_page_commands) {
    ASSERT_TRUE(hooks.setup(shell).ok());
    std::optional<window_shell::CommandAnswer> answer;
    {
        window_shell::CommandCall call(shell, "tavlin_set_badge", "main", nlohmann::json{{"title", "(7) Teams"}},
                                       [&](window_shell::CommandAnswer given) { answer = std::move(given); });
        EXPECT_TRUE(hooks.on_command(call));
    }
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(answer->resolved) << answer->error;
    // The count in the title, "(7) Teams", becomes the badge 7.
    EXPECT_EQ(shell.badge(), 7);
}

// What may stand where a stored file belongs; each is put in place of all
// three files at once.
enum class Squatter { Fifo, LinkToDevZero, Folder, OverCap };

// why_small serves both theme.txt and mode.txt, whose cap is 4096 bytes; the pins file's cap is
// 1048576 bytes.
struct SquatterCase {
    const char* name;
    Squatter squatter;
    // The reasons logged for theme.txt, slack-shortcuts.json and mode.txt.
    const char* why_small;
    const char* why_pins;
};

// Each kind is logged as not a regular file, except an oversize regular file, which names the cap
// it passed.
const SquatterCase SQUATTER_CASES[] = {
    {"fifo", Squatter::Fifo, "not a regular file", "not a regular file"},
    {"link_to_dev_zero", Squatter::LinkToDevZero, "not a regular file", "not a regular file"},
    {"folder", Squatter::Folder, "not a regular file", "not a regular file"},
    {"over_cap", Squatter::OverCap, "larger than 4096 bytes", "larger than 1048576 bytes"},
};

// A theme word, a mode word and a valid list of pins, padded with blanks to
// one byte over the cap of each file: trimmed, each would load.
const std::map<std::string, std::string> OVER_CAP = {
    {"theme.txt", "tokyo" + std::string(4096 - 4, ' ')},
    {"mode.txt", "dark" + std::string(4096 - 3, ' ')},
    {"slack-shortcuts.json", R"([["T01-C02","general","https://app.slack.com/client/T01/C02"]])" +
                                 std::string(1'048'576 - 61, ' ')},
};

class StoredFileSquatters : public EntryHooksTest, public ::testing::WithParamInterface<SquatterCase> {
protected:
    // Makes the squatter at the file's own path; each file of the three gets the same kind.
    void put(const std::filesystem::path& file) {
        switch (GetParam().squatter) {
            case Squatter::Fifo: ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); break;
            case Squatter::LinkToDevZero: std::filesystem::create_symlink("/dev/zero", file); break;
            case Squatter::Folder: std::filesystem::create_directory(file); break;
            // "tokyo" is 5 bytes plus 4092 blanks, 4097 in all, one byte over theme.txt's cap.
            case Squatter::OverCap: std::ofstream(file, std::ios::binary) << OVER_CAP.at(file.filename()); break;
        }
    }
    // symlink_status looks at the name itself, so a link is checked as a link and /dev/zero is
    // never opened.
    void expect_still_there(const std::filesystem::path& file) {
        const auto status = std::filesystem::symlink_status(file);
        switch (GetParam().squatter) {
            case Squatter::Fifo: EXPECT_EQ(status.type(), std::filesystem::file_type::fifo) << file; break;
            case Squatter::LinkToDevZero: EXPECT_EQ(std::filesystem::read_symlink(file), "/dev/zero") << file; break;
            case Squatter::Folder: EXPECT_EQ(status.type(), std::filesystem::file_type::directory) << file; break;
            case Squatter::OverCap: {
                std::ifstream in(file, std::ios::binary);
                // The whole file is read back, so any byte rewritten or trimmed shows.
                const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                EXPECT_EQ(bytes, OVER_CAP.at(file.filename())) << file;
                break;
            }
        }
    }
};

// A FIFO would block start-up in open for ever, a link to /dev/zero fill
// the memory: each must count as unreadable at once, with a line naming it,
// and stay as it is.
TEST_P(StoredFileSquatters, start_up_reaches_the_window_and_writes_nothing_over_them) {
    // The log must name the three in the order they load: theme, pins, then mode, not this order.
    const std::vector<std::string> files = {"theme.txt", "slack-shortcuts.json", "mode.txt"};
    for (const auto& name : files) put(data_dir.path() / name);

    ASSERT_TRUE(hooks.build_menu(shell).ok());
    ASSERT_TRUE(hooks.setup(shell).ok());

    ASSERT_NE(shell.window("main"), nullptr);
    // Each unreadable file leaves its default: the theme "default", no colour mode, no pins.
    EXPECT_EQ(shell.states().find<ThemeState>()->name, "default");
    EXPECT_EQ(shell.states().find<ChromeState>()->mode, std::nullopt);
    EXPECT_TRUE(shell.states().find<SlackShortcutsState>()->shortcuts.empty());
    for (const auto& name : files) expect_still_there(data_dir.path() / name);
    const std::vector<std::string> logged = log();
    // The banner comes first, then one line per file; later lines are not checked.
    ASSERT_GE(logged.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(logged.begin(), logged.begin() + 4),
              (std::vector<std::string>{
                  testing::start_banner(),
                  std::string("theme.txt unreadable: ") + GetParam().why_small,
                  std::string("slack-shortcuts.json unreadable: ") + GetParam().why_pins,
                  std::string("mode.txt unreadable: ") + GetParam().why_small,
              }));
}

// Each instance is named by its case, e.g.
// Kinds/StoredFileSquatters.start_up_reaches_the_window_and_writes_nothing_over_them/fifo.
INSTANTIATE_TEST_SUITE_P(Kinds, StoredFileSquatters, ::testing::ValuesIn(SQUATTER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RecordThreadTest, runs_the_job_on_a_named_thread_with_an_8_mib_stack_and_waits_for_it) {
    std::thread::id job_thread;
    std::size_t stack_size = 0;
    // Linux thread names hold at most 16 bytes with the terminator; "tavlin-record" is 13
    // characters.
    char name[16] = {};
    const Status started = run_on_record_thread([&] {
        job_thread = std::this_thread::get_id();
        pthread_attr_t attributes;
        // Read from the running thread, so the stack reported is the one it really got.
        ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
        pthread_attr_getstacksize(&attributes, &stack_size);
        pthread_attr_destroy(&attributes);
        pthread_getname_np(pthread_self(), name, sizeof name);
    });
    ASSERT_TRUE(started.ok());
    // job_thread is set once run_on_record_thread returns, so the job ran and was waited for, on a
    // thread other than this one.
    EXPECT_NE(job_thread, std::thread::id());
    EXPECT_NE(job_thread, std::this_thread::get_id());
    // At least the asked size: the system may round a thread's stack up.
    EXPECT_GE(stack_size, RECORD_THREAD_STACK_SIZE);
    EXPECT_STREQ(name, "tavlin-record");
}

}  // namespace
}  // namespace tavlin
