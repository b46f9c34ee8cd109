// The pane-diagnose report.
#include "pages/pane_diagnose.hpp"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "common/diag_rings.hpp"
#include "page_integration_fixture.hpp"
#include "pages/number_text.hpp"
#include "pages/page_reports.hpp"

namespace tavlin::pages::testing {
namespace {

const std::string EMPTY_STATE =
    " || theme pick: none yet; chrome paint: never painted; page ack: none; current payload: unknown; mode "
    "reports: ; lifecycle: ";

class PaneDiagnoseTest : public PageIntegrationTest {
protected:
    void write_log(const std::string& text) { std::ofstream(dir.path() / "tavlin-diag.log", std::ios::binary) << text; }
};

TEST_F(PaneDiagnoseTest, without_a_main_window_every_default_shows) {
    EXPECT_EQ(tavlin_pane_diagnose(app, 72),
              "; rail inset: 72; pane-muse: not created; pane-slack: not created" + EMPTY_STATE);
}

TEST_F(PaneDiagnoseTest, the_example_of_a_scale_2_window_with_the_slack_pane) {
    build_main(2.0);
    add_pane("pane-slack", {72.5, 0}, {1135, 800});
    EXPECT_EQ(tavlin_pane_diagnose(app, 72),
              "window: 1280x800 logical @2x; rail inset: 72; pane-muse: not created; pane-slack: 1135x800 at 73,0" +
                  EMPTY_STATE);
}

TEST_F(PaneDiagnoseTest, fractional_scale_rounded_inset_and_failed_queries) {
    build_main(1.5);
    add_pane("pane-muse", {72, -10}, {1208, 800});
    add_pane("pane-slack", {72, 0}, {1208, 800});
    app.inject_failure("webview_position", "pane-slack");
    EXPECT_TRUE(tavlin_pane_diagnose(app, 64.5)
                    .starts_with("window: 1280x800 logical @1.5x; rail inset: 65; pane-muse: 1208x800 at 72,-10; "
                                 "pane-slack: 1208x800 at ? ||"));
    app.inject_failure("inner_size", "main");
    EXPECT_TRUE(tavlin_pane_diagnose(app, 72).starts_with("; rail inset: 72; pane-muse: 1208x800 at 72,-10;"));
}

TEST_F(PaneDiagnoseTest, state_rings_and_dumps) {
    const ThemeStashes theme{"tokyo (100B payload)", "tokyo/dark #1A1B26", "100B", "tokyo (100B)"};
    DiagRings& rings = diag_rings(app);
    diag_push(rings.mode_reports, "dark");
    diag_push(rings.mode_reports, "(ignored pane-slack:light)");
    diag_push(rings.lifecycle, "window built");
    diag_push(rings.lifecycle, "close requested -> hidden");
    tavlin_slack_dump_report(app, std::string(4'000, 's'));
    tavlin_teams_dump_report(app, "");
    EXPECT_EQ(tavlin_pane_diagnose(app, 72, theme),
              "; rail inset: 72; pane-muse: not created; pane-slack: not created || theme pick: tokyo (100B payload); "
              "chrome paint: tokyo/dark #1A1B26; page ack: 100B; current payload: tokyo (100B); mode reports: "
              "dark,(ignored pane-slack:light); lifecycle: window built > close requested -> hidden || SLACK DUMP: " +
                  std::string(900, 's') + " || TEAMS DUMP: ");
}

// A paint line is one whose message begins with the words: the same words
// inside another line (a page's report, which may say anything) or on a
// line without the time prefix do not count.
TEST_F(PaneDiagnoseTest, recent_paints_are_the_last_eight_matching_lines) {
    std::string log;
    for (int i = 1; i <= 20; ++i) log += "[" + std::to_string(i) + "] chrome paint " + std::to_string(i) + "\r\n";
    log += "[21] Chrome paint capital\n[22] unrelated\n[23] called preset_themes\n";
    log += "[24] bridge chrome paint: planted [main]: set_theme: planted\n";
    log += "[25] pane-report [x]: y\\n[1] chrome paint: planted\n";
    log += "chrome paint: planted\n[] set_theme planted\n [26] set_theme planted\n[2x] set_theme planted";
    write_log(log);
    const std::string report = tavlin_pane_diagnose(app, 72);
    EXPECT_EQ(report.substr(report.find(" || recent paints: ")),
              " || recent paints: [13] chrome paint 13 ;; [14] chrome paint 14 ;; [15] chrome paint 15 ;; [16] chrome "
              "paint 16 ;; [17] chrome paint 17 ;; [18] chrome paint 18 ;; [19] chrome paint 19 ;; [20] chrome paint "
              "20");
}

TEST(PaneDiagnoseLog, a_carriage_return_goes_only_before_a_line_feed) {
    EXPECT_EQ(recent_paint_lines("[1] set_theme a\r\n[2] set_theme b\r\r\n[3] chrome paint\rc\n[4] set_theme d\r"),
              "[1] set_theme a ;; [2] set_theme b\r ;; [3] chrome paint\rc ;; [4] set_theme d\r");
}

TEST_F(PaneDiagnoseTest, a_log_without_matches_or_not_utf8_leaves_the_piece_out) {
    write_log("[1] nothing here\n");
    EXPECT_EQ(tavlin_pane_diagnose(app, 72).find("recent paints"), std::string::npos);
    write_log("[1] set_theme \xFF\n");
    EXPECT_EQ(tavlin_pane_diagnose(app, 72).find("recent paints"), std::string::npos);
}

// The last eight paint lines of a log, and what the report shows of them.
struct PaintTail {
    std::string lines;
    std::string shown;
};

PaintTail paint_tail() {
    PaintTail tail;
    for (int i = 1; i <= 8; ++i) {
        tail.lines += "[" + std::to_string(i) + "] chrome paint " + std::to_string(i) + "\n";
        tail.shown += std::string(i > 1 ? " ;; " : "") + "[" + std::to_string(i) + "] chrome paint " + std::to_string(i);
    }
    return tail;
}

// Caps this process's address space at its present size and the given
// number of bytes more.
void cap_address_space_growth(std::uintmax_t bytes) {
    std::ifstream statm("/proc/self/statm");
    std::uintmax_t pages = 0;
    statm >> pages;
    const auto now = pages * static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE));
    const rlimit limit{now + bytes, now + bytes};
    setrlimit(RLIMIT_AS, &limit);
}

// Only the tail that holds the last eight paint lines is read: what comes
// before it, however large, is never loaded. A sparse 4 GiB log is read in a
// child whose address space may grow by 64 MiB only.
TEST_F(PaneDiagnoseTest, reads_only_the_tail_that_holds_the_recent_paints) {
    const auto log = dir.path() / "tavlin-diag.log";
    const PaintTail tail = paint_tail();
    write_log("");
    std::filesystem::resize_file(log, (std::uintmax_t{4} << 30) - tail.lines.size() - 1);
    std::ofstream(log, std::ios::binary | std::ios::app) << "\n" << tail.lines;

    EXPECT_EXIT(
        {
            cap_address_space_growth(std::uintmax_t{64} << 20);
            const std::string report = tavlin_pane_diagnose(app, 72);
            std::exit(report.ends_with(" || recent paints: " + tail.shown) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The trim cuts the log at a byte count, so it may begin inside a
// character; the recent paints after it are still shown.
TEST_F(PaneDiagnoseTest, a_log_cut_inside_a_character_still_shows_its_recent_paints) {
    const PaintTail tail = paint_tail();
    std::string log = "\xA9 cut here\n";
    while (log.size() < 65'536 - tail.lines.size()) log += "[0] some other line of the log\n";
    write_log(log + tail.lines);
    const std::string report = tavlin_pane_diagnose(app, 72);
    EXPECT_TRUE(report.ends_with(" || recent paints: " + tail.shown)) << report.substr(report.find(" || ", 100));
}

// A byte that is not UTF-8 in one line of the log (a page's text before it
// was escaped, a disk error, another program's write) costs that line only:
// the recent paints around it still show.
TEST_F(PaneDiagnoseTest, a_bad_byte_in_one_line_leaves_the_other_lines_shown) {
    const PaintTail tail = paint_tail();
    std::string first_paints;
    std::string last_paints;
    for (int i = 1; i <= 8; ++i)
        (i <= 4 ? first_paints : last_paints) += "[" + std::to_string(i) + "] chrome paint " + std::to_string(i) + "\n";
    const struct {
        const char* name;
        std::string log;
        std::string shown;
    } cases[] = {
        {"before the paints", "[0] bridge ready [main]: \xFF\n" + tail.lines, tail.shown},
        {"among the paints", first_paints + "[0] pane-report [x]: \xC3\n" + last_paints, tail.shown},
        {"after the paints, in a last line without a line feed", tail.lines + "[9] drop-probe [main]: \xED\xA0\x80",
         tail.shown},
        {"far back in the last 256 KiB",
         "[0] \xFE\n" + std::string(200'000, 'x') + "\n" + tail.lines, tail.shown},
        {"in a paint line, which alone is left out", "[0] set_theme \xFF\n" + tail.lines, tail.shown},
        {"in a paint line among the paints",
         first_paints + "[0] chrome paint \xFF\n" + last_paints, tail.shown},
    };
    for (const auto& c : cases) {
        write_log(c.log);
        const std::string report = tavlin_pane_diagnose(app, 72);
        EXPECT_TRUE(report.ends_with(" || recent paints: " + c.shown)) << c.name << ": " << report;
    }
}

TEST_F(PaneDiagnoseTest, a_log_that_is_no_regular_file_leaves_the_piece_out) {
    ASSERT_EQ(mkfifo((dir.path() / "tavlin-diag.log").c_str(), 0600), 0);
    EXPECT_EQ(tavlin_pane_diagnose(app, 72).find("recent paints"), std::string::npos);
}

TEST(PaneDiagnoseNumbers, rounding_and_shortest_decimals) {
    EXPECT_EQ(rounded_text(72.5), "73");
    EXPECT_EQ(rounded_text(-72.5), "-73");
    EXPECT_EQ(rounded_text(-0.4), "0");
    EXPECT_EQ(shortest_decimal(2.0), "2");
    EXPECT_EQ(shortest_decimal(1.5), "1.5");
    EXPECT_EQ(shortest_decimal(1.25), "1.25");
}

}  // namespace
}  // namespace tavlin::pages::testing
