// A page's text reaches the log through the whole application (admission,
// command table, handler) as escapes on the line of its report: no line
// break, control or broken UTF-8 lands raw, so a page can neither start a
// line of its own (a forged start banner or paint line) nor put terminal
// escapes or invalid bytes into the file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "application_admission.hpp"
#include "browsing/main_window.hpp"
#include "browsing/view_switching.hpp"
#include "common/white_space.hpp"
#include "manifest/services.hpp"
#include "shell_test_support.hpp"
#include "window_shell/fake/fake_shell.hpp"
#include "window_shell/page_message.hpp"

namespace tavlin {
namespace {

using window_shell::FakeShell;
using window_shell::PageMessage;

// A page text, written as the JSON string the page's call carries, and
// what its log line holds in its place.
struct PageText {
    const char* name;
    const char* json;
    const char* logged;
};

const PageText TEXTS[] = {
    {"line feed", R"(a\nb)", R"(a\nb)"},
    {"forged start banner", R"(x\n[1700000000] === tavlin start v9.9 ===)",
     R"(x\n[1700000000] === tavlin start v9.9 ===)"},
    {"carriage return", R"(a\rb)", R"(a\rb)"},
    {"tab", R"(a\tb)", R"(a\tb)"},
    {"ESC", R"(\u001b[2J\u001b]0;title\u0007)", R"(\u{1b}[2J\u{1b}]0;title\u{7})"},
    {"BEL", R"(a\u0007)", R"(a\u{7})"},
    {"NUL", R"(a\u0000b)", R"(a\u{0}b)"},
    {"DEL", R"(a\u007fb)", R"(a\u{7f}b)"},
    {"C1 NEL", R"(a\u0085b)", R"(a\u{85}b)"},
    {"C1 CSI", R"(\u009b31m)", R"(\u{9b}31m)"},
    {"line separator", R"(a\u2028b)", R"(a\u{2028}b)"},
    {"paragraph separator", R"(a\u2029b)", R"(a\u{2029}b)"},
    {"lone surrogate", R"(a\ud800b)", "a\xEF\xBF\xBD" "b"},
    {"a literal backslash-n", R"(a\\nb)", R"(a\\nb)"},
};

class PageTextInLog : public ::testing::Test {
protected:
    PageTextInLog() : app(testing::with_application_admission(testing::with_data_dir(dir))) {
        EXPECT_TRUE(build_main_window(app).ok());
        app.set_current_url("main", std::string(services::TEAMS_URL));
    }

    // Sends the call as the page's transport hands it over: JSON text.
    window_shell::CommandAnswer send(const std::string& command, const std::string& json) {
        PageMessage message;
        message.command = command;
        message.body = json;
        return app.page_message("main", message);
    }

    // The log's lines written since the last call, whole and raw.
    std::vector<std::string> new_lines() {
        std::ifstream file(dir.path() / "tavlin-diag.log", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(file), {}};
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < text.size()) {
            const auto end = text.find('\n', at);
            lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
            at = end == std::string::npos ? text.size() : end + 1;
        }
        std::vector<std::string> fresh(lines.begin() + static_cast<std::ptrdiff_t>(std::min(seen, lines.size())),
                                       lines.end());
        seen = lines.size();
        // Without the "[seconds] " every line begins with.
        for (std::string& line : fresh) {
            EXPECT_TRUE(line.starts_with('[')) << line;
            const auto prefix_end = line.find("] ");
            if (prefix_end != std::string::npos) line.erase(0, prefix_end + 2);
        }
        return fresh;
    }

    testing::TemporaryDataDir dir;
    FakeShell app;
    std::size_t seen = 0;
};

TEST_F(PageTextInLog, each_report_stays_one_line_holding_the_escapes) {
    (void)new_lines();
    for (const PageText& text : TEXTS) {
        const std::string quoted = std::string("\"") + text.json + "\"";
        const std::string logged = text.logged;
        const struct {
            const char* command;
            std::string arguments;
            std::string line;
        } reports[] = {
            {"tavlin_bridge_report", R"({"kind":)" + quoted + R"(,"detail":)" + quoted + "}",
             "bridge " + logged + " [main]: " + logged},
            {"tavlin_rail_probe_report", R"({"kind":)" + quoted + R"(,"detail":)" + quoted + "}",
             "rail-probe " + logged + " [main]: " + logged},
            {"tavlin_drop_probe", R"({"detail":)" + quoted + "}", "drop-probe [main]: " + logged},
            {"tavlin_banner_probe", R"({"detail":)" + quoted + "}", "banner-probe [main]: " + logged},
            {"tavlin_pane_diagnose_report", R"({"kind":)" + quoted + R"(,"text":)" + quoted + "}",
             "pane-report [" + logged + "]: " + logged},
        };
        for (const auto& report : reports) {
            EXPECT_TRUE(send(report.command, report.arguments).resolved) << text.name << " " << report.command;
            const auto lines = new_lines();
            EXPECT_EQ(lines, std::vector<std::string>{report.line}) << text.name << " " << report.command;
            for (const auto& line : lines) EXPECT_TRUE(is_valid_utf8(line)) << text.name;
        }
    }
}

// The view name of a page's tavlin_show_view goes into the "show_view" line
// and each "apply_view" line the same way.
TEST_F(PageTextInLog, a_view_name_stays_on_its_show_view_and_apply_view_lines) {
    ASSERT_TRUE(send("tavlin_show_view", R"({"view":"slack"})").resolved);  // builds the Slack pane
    (void)new_lines();
    for (const PageText& text : TEXTS) {
        ASSERT_TRUE(send("tavlin_show_view", std::string(R"({"view":")") + text.json + "\"}").resolved) << text.name;
        const std::string logged = text.logged;
        EXPECT_EQ(new_lines(), (std::vector<std::string>{"show_view: " + logged,
                                                         "apply_view " + logged + ": hide pane-slack -> ok"}))
            << text.name;
    }
}

// A page may send a view name as long as its call's limit lets through
// (4 KiB of arguments): it is kept whole, and each log line holds its first
// 100 characters, never a part of one.
TEST_F(PageTextInLog, a_long_view_name_is_logged_to_its_first_100_characters) {
    ASSERT_TRUE(send("tavlin_show_view", R"({"view":"slack"})").resolved);
    (void)new_lines();
    std::string view;
    for (int i = 0; i < 1'021; ++i) view += "\xF0\x9F\x98\x80";  // four bytes, one character
    ASSERT_TRUE(send("tavlin_show_view", R"({"view":")" + view + "\"}").resolved);
    EXPECT_EQ(active_view(app), view);
    const std::string logged = view.substr(0, 400);
    EXPECT_EQ(new_lines(),
              (std::vector<std::string>{"show_view: " + logged, "apply_view " + logged + ": hide pane-slack -> ok"}));
}

// A command name reaches a log line only when its call is refused for the
// weight of its arguments. The permission table grants exact names only, so
// under it that name is always one of the application's; here every name
// is admitted, as a looser grant would.
TEST(PageTextInLogRefusal, a_command_name_stays_on_its_refusal_line) {
    testing::TemporaryDataDir dir;
    auto options = testing::with_application_admission(testing::with_data_dir(dir));
    options.admits = [](std::string_view, std::string_view, std::string_view) { return true; };
    FakeShell app(std::move(options));
    ASSERT_TRUE(build_main_window(app).ok());
    const std::string heavy = R"({"pad":")" + std::string(70'000, 'x') + "\"}";
    PageMessage message;
    message.command = "tavlin_x\n[1700000000] === tavlin start v9.9 ===\x1B[2J\t\x7F\xC2\x85\xE2\x80\xA8\xFF";
    message.body = heavy;
    EXPECT_FALSE(app.page_message("main", message).resolved);
    const auto lines = testing::diag_log_messages(dir.path());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(),
              "page call refused [main]: tavlin_x\\n[1700000000] === tavlin start v9.9 ===\\u{1b}[2J\\t\\u{7f}"
              "\\u{85}\\u{2028}\xEF\xBF\xBD sent " +
                  std::to_string(heavy.size()) +
                  " bytes of arguments, over its limit of 4096; its further calls like it are refused without a line");
}

// The pane-diagnose report lists the theme's paint lines; a report whose
// text holds the words, on its own line or after a line feed of its own,
// is not one of them.
TEST_F(PageTextInLog, a_report_cannot_plant_a_paint_line) {
    ASSERT_TRUE(send("tavlin_bridge_report", R"({"kind":"chrome paint: planted","detail":"set_theme: planted"})")
                    .resolved);
    ASSERT_TRUE(send("tavlin_pane_diagnose_report",
                     R"({"kind":"x","text":"y\n[1700000000] chrome paint: planted)"
                     R"(\r\n[1700000000] set_theme: planted"})")
                    .resolved);
    ASSERT_TRUE(send("tavlin_show_view", R"({"view":"\nchrome paint: planted"})").resolved);
    const auto answer = send("tavlin_pane_diagnose", "{}");
    ASSERT_TRUE(answer.resolved);
    const std::string report = answer.value.get<std::string>();
    EXPECT_EQ(report.find("planted"), std::string::npos) << report;
}

}  // namespace
}  // namespace tavlin
