#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// The request to open Slack's direct messages: show the Slack pane and ask
// its page, then ask again while the Slack view is shown and no answer has
// come. Main thread.
namespace tavlin::pages {

// The re-asks, measured from the request.
inline constexpr std::chrono::milliseconds DMS_REASK_AT[] = {std::chrono::milliseconds(1'500),
                                                             std::chrono::milliseconds(4'000),
                                                             std::chrono::milliseconds(9'000)};

// The page's answer comes back through tavlin_pane_diagnose_report with the
// kind "dms": the helper's value, or "no-helper"; "error" and no report when
// anything throws.
std::string ask_dms_script();

// The view switching the request uses.
struct ViewCalls {
    std::function<void(std::string_view view)> show_view;
    std::function<std::string()> active_view;
};

void open_slack_dms(window_shell::WindowShell& app, ViewCalls views);
// One ask: empties the stash and evaluates the ask in "pane-slack"; nothing
// when there is no pane.
void ask_open_dms(window_shell::WindowShell& app);
// One check: asks again only while the view is "slack" and no answer is
// stored.
void retry_open_dms(window_shell::WindowShell& app, const std::function<std::string()>& active_view);

}  // namespace tavlin::pages
