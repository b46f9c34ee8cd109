#pragma once

#include <cstddef>
#include <string>

#include "common/log_text.hpp"
#include "window_shell/window_shell.hpp"

// The page commands through which the page scripts hand diagnostic text to
// the application: four log lines naming the calling web view, two layout
// dumps kept for the pane-diagnose report, and the page report that also
// carries the Slack pane's answer to the direct-messages request. Every
// page text is cut before it is logged or kept, as the scripts cut theirs:
// its first characters, with no mark; a logged text is then escaped, so
// that it stays on its line (log_escaped). Main thread (the dispatcher's).
namespace tavlin::pages {

// A report line holds at most this much of a page's detail (or text): a
// page may send reports as fast as it likes, so each line must stay a few
// KiB for the log to stay small and cheap to trim. The largest report a
// script sends, the rail probe's, is cut to 2,400 units before it leaves
// the page.
inline constexpr std::size_t REPORT_DETAIL_CHARACTERS = 4'000;
inline constexpr std::size_t RAIL_PROBE_DETAIL_CHARACTERS = 4'000;
inline constexpr std::size_t TEAMS_DUMP_CHARACTERS = 8'000;
inline constexpr std::size_t SLACK_DUMP_CHARACTERS = 4'000;

void tavlin_drop_probe(window_shell::WindowShell& app, const std::string& webview, const std::string& detail);
void tavlin_banner_probe(window_shell::WindowShell& app, const std::string& webview, const std::string& detail);
void tavlin_bridge_report(window_shell::WindowShell& app, const std::string& webview, const std::string& kind,
                          const std::string& detail);
void tavlin_rail_probe_report(window_shell::WindowShell& app, const std::string& webview, const std::string& kind,
                              const std::string& detail);
void tavlin_teams_dump_report(window_shell::WindowShell& app, const std::string& text);
void tavlin_slack_dump_report(window_shell::WindowShell& app, const std::string& text);
void tavlin_pane_diagnose_report(window_shell::WindowShell& app, const std::string& kind, const std::string& text);

}  // namespace tavlin::pages
