// The pane-diagnose report.
#include "pages/pane_diagnose.hpp"

#include <gmock/gmock.h>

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

TEST_F(PaneDiagnoseTest, recent_paints_are_the_last_eight_matching_lines) {
    std::string log;
    for (int i = 1; i <= 20; ++i) log += "[" + std::to_string(i) + "] chrome paint " + std::to_string(i) + "\r\n";
    log += "[21] Chrome paint capital\n[22] unrelated\n[23] called preset_themes";
    write_log(log);
    const std::string report = tavlin_pane_diagnose(app, 72);
    EXPECT_EQ(report.substr(report.find(" || recent paints: ")),
              " || recent paints: [14] chrome paint 14 ;; [15] chrome paint 15 ;; [16] chrome paint 16 ;; [17] chrome "
              "paint 17 ;; [18] chrome paint 18 ;; [19] chrome paint 19 ;; [20] chrome paint 20 ;; [23] called "
              "preset_themes");
}

TEST_F(PaneDiagnoseTest, a_log_without_matches_or_not_utf8_leaves_the_piece_out) {
    write_log("[1] nothing here\n");
    EXPECT_EQ(tavlin_pane_diagnose(app, 72).find("recent paints"), std::string::npos);
    write_log("[1] set_theme \xFF\n");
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
