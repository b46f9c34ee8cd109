/*
 * Each page command first cuts the page's text to a fixed number of characters. The text then
 * either becomes one escaped log line headed by its kind and the calling web view's name, or
 * replaces the latest text in a PageReports stash that pane_diagnose reads. The pane report is
 * logged and, for one kind, also stashed.
 */
#include "pages/page_reports.hpp"

#include <string_view>

#include "common/diag_log.hpp"
#include "common/log_text.hpp"
#include "common/text_cut.hpp"
#include "pages/pages_state.hpp"

namespace tavlin::pages {
namespace {

// The result views the caller's string, so it must be used before that string goes. Every caller
// here uses it within the same call.
std::string_view bounded(std::string_view text, std::size_t characters = REPORT_DETAIL_CHARACTERS) {
    return cut_characters(text, characters);
}

void log_report(window_shell::WindowShell& app, std::string_view head, std::string_view webview,
                std::string_view detail) {
    // The line reads "head [webview]: detail". The web view's name is cut to PAGE_TEXT_LIMIT, and
    // only the detail is escaped.
    std::string line(head);
    line += " [";
    line += cut_characters(webview, PAGE_TEXT_LIMIT);
    line += "]: ";
    line += log_escaped(detail);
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
    // The page's kind goes through logged_name before it joins the head.
    log_report(app, "bridge " + logged_name(kind), webview, bounded(detail));
}

void tavlin_rail_probe_report(window_shell::WindowShell& app, const std::string& webview, const std::string& kind,
                              const std::string& detail) {
    log_report(app, "rail-probe " + logged_name(kind), webview,
               bounded(detail, RAIL_PROBE_DETAIL_CHARACTERS));
}

void tavlin_teams_dump_report(window_shell::WindowShell& app, const std::string& text) {
    // Each dump replaces the previous one, so only the latest is kept.
    page_reports(app).teams_dump.set(std::string(bounded(text, TEAMS_DUMP_CHARACTERS)));
}

void tavlin_slack_dump_report(window_shell::WindowShell& app, const std::string& text) {
    page_reports(app).slack_dump.set(std::string(bounded(text, SLACK_DUMP_CHARACTERS)));
}

void tavlin_pane_diagnose_report(window_shell::WindowShell& app, const std::string& kind, const std::string& text) {
    // Logged first, whatever happens to the stash, which keeps the text of
    // the line as the page wrote it (the line holds it escaped).
    const std::string_view kept = bounded(text);
    std::string line = "pane-report [";
    line += logged_name(kind);
    line += "]: ";
    line += log_escaped(kept);
    diag_log(app, line);
    // Only the "dms" kind is stashed, and it is stored unescaped. Every other kind is only logged.
    if (kind == "dms") page_reports(app).dms_answer.set(std::string(kept));
}

}  // namespace tavlin::pages
