#pragma once

#include <string_view>

// The labels of the application's windows and web views; the permission
// table's keys and the log lines use the same texts.
namespace tavlin {

// A window and the single web view it shows bear the same label; the side
// panes are web views inside "main" with labels of their own.
inline constexpr std::string_view MAIN_LABEL = "main";
inline constexpr std::string_view PANE_SLACK_LABEL = "pane-slack";
inline constexpr std::string_view PANE_MUSE_LABEL = "pane-muse";
inline constexpr std::string_view COPILOT_LABEL = "copilot";
inline constexpr std::string_view SLACK_FULL_LABEL = "slack-full";

}  // namespace tavlin
