#include "pages/page_reports.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <cstdint>
#include <functional>
#include <iterator>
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

// A page may send any text: a report line keeps the first 4,000
// characters of its detail and the first 100 of its kind, cut as the
// scripts cut theirs (no mark), so that each line stays a few KiB.
TEST_F(PageReportsTest, report_lines_keep_a_bounded_detail) {
    struct Case {
        const char* name;
        std::function<void()> report;
        std::string line;
    };
    const Case cases[] = {
        {"bridge detail within the bound", [this] { tavlin_bridge_report(app, "main", "page-error", repeat("a", 4000)); },
         "bridge page-error [main]: " + repeat("a", 4000)},
        {"bridge detail past it", [this] { tavlin_bridge_report(app, "main", "page-error", repeat("a", 5000)); },
         "bridge page-error [main]: " + repeat("a", 4000)},
        {"drop probe", [this] { tavlin_drop_probe(app, "main", repeat(E_ACUTE, 65'537)); },
         "drop-probe [main]: " + repeat(E_ACUTE, 4000)},
        {"banner probe", [this] { tavlin_banner_probe(app, "pane-slack", repeat("b", 65'536)); },
         "banner-probe [pane-slack]: " + repeat("b", 4000)},
        {"pane report", [this] { tavlin_pane_diagnose_report(app, "dms", repeat("c", 70'000)); },
         "pane-report [dms]: " + repeat("c", 4000)},
        {"bridge kind", [this] { tavlin_bridge_report(app, "main", repeat("k", 65'536), "x"); },
         "bridge " + repeat("k", 100) + " [main]: x"},
        {"rail probe kind", [this] { tavlin_rail_probe_report(app, "main", repeat(E_ACUTE, 101), "x"); },
         "rail-probe " + repeat(E_ACUTE, 100) + " [main]: x"},
        {"pane report kind", [this] { tavlin_pane_diagnose_report(app, repeat("d", 200), "x"); },
         "pane-report [" + repeat("d", 100) + "]: x"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.path() / "tavlin-diag.log");
        c.report();
        EXPECT_EQ(logged(), std::vector<std::string>{c.line}) << c.name;
    }
    // The kept answer is the text of the line.
    tavlin_pane_diagnose_report(app, "dms", repeat("c", 70'000));
    EXPECT_EQ(pages::page_reports(app).dms_answer.get(), repeat("c", 4000));
}

// A page may also send reports as fast as it likes. Each trim of the log
// rewrites its kept 64 KiB, so a flood of the largest reports must leave
// many lines between trims (the log's 256 KiB limit less the 64 KiB kept,
// over lines of a few KiB), and the log within its limit throughout.
TEST_F(PageReportsTest, a_flood_of_huge_reports_keeps_the_log_within_its_limit_and_seldom_trims_it) {
    const std::string huge = repeat("\xF0\x9F\x98\x80", 65'536);  // four bytes a character
    const std::function<void()> reports[] = {
        [&] { tavlin_bridge_report(app, "main", "page-error", huge); },
        [&] { tavlin_drop_probe(app, "main", huge); },
        [&] { tavlin_banner_probe(app, "main", huge); },
        [&] { tavlin_rail_probe_report(app, "main", "snap", huge); },
        [&] { tavlin_pane_diagnose_report(app, "dms", huge); },
    };
    constexpr int FLOOD = 400;
    const auto log = dir.path() / "tavlin-diag.log";
    int trims = 0;
    std::uintmax_t size = 0;
    for (int i = 0; i < FLOOD; ++i) {
        reports[i % std::size(reports)]();
        const std::uintmax_t now = std::filesystem::file_size(log);
        ASSERT_LE(now, 262'144u) << "after report " << i;
        if (now < size) ++trims;
        size = now;
    }
    EXPECT_GE(trims, 1);
    EXPECT_LE(trims, FLOOD / 10);
}

// A page's line feed would start a line that looks like the application's
// own: it stays on the report's line, escaped.
TEST_F(PageReportsTest, a_line_feed_in_a_detail_stays_on_its_line) {
    tavlin_rail_probe_report(app, "main", "chunk", "one\ntwo");
    EXPECT_EQ(logged(), (std::vector<std::string>{"rail-probe chunk [main]: one\\ntwo"}));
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
