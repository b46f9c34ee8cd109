#include "pages/page_reports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "shell_test_support.hpp"
#include "pages/pages_state.hpp"
#include "window_shell/fake/fake_shell.hpp"

namespace tavlin::pages {
namespace {

using testing::diag_log_messages;
using testing::TemporaryDataDir;
using testing::with_data_dir;

std::string repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// "é" is two bytes: the cuts count characters, not bytes.
const std::string E_ACUTE = "\xC3\xA9";

class PageReportsTest : public ::testing::Test {
protected:
    PageReportsTest() : app(with_data_dir(dir)) {}
    std::vector<std::string> logged() const { return diag_log_messages(dir.path()); }

    TemporaryDataDir dir;
    window_shell::FakeShell app;
};

TEST_F(PageReportsTest, log_lines_name_the_calling_web_view) {
    tavlin_drop_probe(app, "main", "drop host=x types=[Files] files=1");
    tavlin_banner_probe(app, "pane-slack", "hid 2");
    tavlin_bridge_report(app, "slack-full", "ready", "app.slack.com");
    tavlin_rail_probe_report(app, "main", "state", "present=1 landed=1");
    tavlin_pane_diagnose_report(app, "dms", "tab");
    EXPECT_EQ(logged(), (std::vector<std::string>{
                            "drop-probe [main]: drop host=x types=[Files] files=1",
                            "banner-probe [pane-slack]: hid 2",
                            "bridge ready [slack-full]: app.slack.com",
                            "rail-probe state [main]: present=1 landed=1",
                            "pane-report [dms]: tab",
                        }));
}

TEST_F(PageReportsTest, rail_probe_detail_is_cut_to_4000_characters) {
    tavlin_rail_probe_report(app, "main", "snap", repeat(E_ACUTE, 4001));
    EXPECT_EQ(logged(), std::vector<std::string>{"rail-probe snap [main]: " + repeat(E_ACUTE, 4000)});
}

TEST_F(PageReportsTest, other_details_are_logged_whole_up_to_the_page_text_limit) {
    // One call at a time: together the lines would pass the log's size
    // limit, and the log would be trimmed.
    const auto logged_alone = [this](const std::function<void()>& report) {
        std::filesystem::remove(dir.path() / "tavlin-diag.log");
        report();
        return logged();
    };
    EXPECT_EQ(logged_alone([this] { tavlin_bridge_report(app, "main", "page-error", repeat("a", 5000)); }),
              std::vector<std::string>{"bridge page-error [main]: " + repeat("a", 5000)});
    EXPECT_EQ(logged_alone([this] { tavlin_drop_probe(app, "main", repeat(E_ACUTE, 65'537)); }),
              std::vector<std::string>{"drop-probe [main]: " + repeat(E_ACUTE, 65'536)});
    EXPECT_EQ(logged_alone([this] { tavlin_banner_probe(app, "main", repeat("b", 65'536)); }),
              std::vector<std::string>{"banner-probe [main]: " + repeat("b", 65'536)});
    EXPECT_EQ(logged_alone([this] { tavlin_pane_diagnose_report(app, "dms", repeat("c", 70'000)); }),
              std::vector<std::string>{"pane-report [dms]: " + repeat("c", 65'536)});
    EXPECT_EQ(pages::page_reports(app).dms_answer.get(), repeat("c", 65'536));
}

TEST_F(PageReportsTest, a_line_feed_in_a_detail_is_written_as_it_comes) {
    tavlin_rail_probe_report(app, "main", "chunk", "one\ntwo");
    EXPECT_EQ(logged(), (std::vector<std::string>{"rail-probe chunk [main]: one", "two"}));
}

TEST_F(PageReportsTest, dumps_are_cut_and_replaced_without_a_log_line) {
    tavlin_teams_dump_report(app, "first");
    tavlin_teams_dump_report(app, repeat(E_ACUTE, 8001));
    tavlin_slack_dump_report(app, repeat(E_ACUTE, 4001));
    EXPECT_EQ(page_reports(app).teams_dump.get(), repeat(E_ACUTE, 8000));
    EXPECT_EQ(page_reports(app).slack_dump.get(), repeat(E_ACUTE, 4000));
    tavlin_teams_dump_report(app, "");
    EXPECT_EQ(page_reports(app).teams_dump.get(), std::optional<std::string>(""));
    EXPECT_TRUE(logged().empty());
}

TEST_F(PageReportsTest, only_the_exact_kind_dms_is_kept) {
    for (const char* kind : {"DMS", "dms ", "dm"}) tavlin_pane_diagnose_report(app, kind, kind);
    EXPECT_FALSE(page_reports(app).dms_answer.get().has_value());
    tavlin_pane_diagnose_report(app, "dms", "route");
    EXPECT_EQ(page_reports(app).dms_answer.get(), std::optional<std::string>("route"));
    EXPECT_EQ(logged().size(), 4u);
}

}  // namespace
}  // namespace tavlin::pages
