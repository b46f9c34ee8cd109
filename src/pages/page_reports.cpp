#include "pages/page_reports.hpp"

#include <string_view>

#include "common/diag_log.hpp"
#include "common/text_cut.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {
namespace {

std::string_view bounded(std::string_view text, std::size_t characters = PAGE_TEXT_LIMIT) {
    return cut_characters(text, characters);
}

void log_report(window_shell::WindowShell& app, std::string_view head, std::string_view webview,
                std::string_view detail) {
    std::string line(head);
    line += " [";
    line += bounded(webview);
    line += "]: ";
    line += detail;
    diag_log(app, line);
}

}  // namespace

void tavlin_drop_probe(window_shell::WindowShell& app, const std::string& webview, const std::string& detail) {
    log_report(app, "drop-probe", webview, bounded(detail));
}

void tavlin_banner_probe(window_shell::WindowShell& app, const std::string& webview, const std::string& detail) {
    log_report(app, "banner-probe", webview, bounded(detail));
}

void tavlin_bridge_report(window_shell::WindowShell& app, const std::string& webview, const std::string& kind,
                          const std::string& detail) {
    log_report(app, "bridge " + std::string(bounded(kind)), webview, bounded(detail));
}

void tavlin_rail_probe_report(window_shell::WindowShell& app, const std::string& webview, const std::string& kind,
                              const std::string& detail) {
    log_report(app, "rail-probe " + std::string(bounded(kind)), webview,
               bounded(detail, RAIL_PROBE_DETAIL_CHARACTERS));
}

void tavlin_teams_dump_report(window_shell::WindowShell& app, const std::string& text) {
    page_reports(app).teams_dump.set(std::string(bounded(text, TEAMS_DUMP_CHARACTERS)));
}

void tavlin_slack_dump_report(window_shell::WindowShell& app, const std::string& text) {
    page_reports(app).slack_dump.set(std::string(bounded(text, SLACK_DUMP_CHARACTERS)));
}

void tavlin_pane_diagnose_report(window_shell::WindowShell& app, const std::string& kind, const std::string& text) {
    // Logged first, whatever happens to the stash.
    std::string line = "pane-report [";
    line += bounded(kind);
    line += "]: ";
    line += bounded(text);
    diag_log(app, line);
    if (kind == "dms") page_reports(app).dms_answer.set(std::string(bounded(text)));
}

}  // namespace tavlin::pages
