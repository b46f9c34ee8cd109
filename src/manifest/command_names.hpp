#pragma once

#include <array>
#include <string_view>

namespace tavlin::manifest {

// The page commands that pages may call, ordered by name. The permission
// table grants exactly these and the permission manifest lists an allow
// and a deny permission for each.
inline constexpr std::array<std::string_view, 22> COMMAND_NAMES = {
    "tavlin_attach_file",
    "tavlin_banner_probe",
    "tavlin_bridge_report",
    "tavlin_drop_probe",
    "tavlin_get_slack_shortcuts",
    "tavlin_get_slack_theme_css",
    "tavlin_get_theme_css",
    "tavlin_open_muse",
    "tavlin_open_slack_dms",
    "tavlin_open_slack_shortcut",
    "tavlin_pane_diagnose",
    "tavlin_pane_diagnose_report",
    "tavlin_pin_slack_channel",
    "tavlin_rail_probe_report",
    "tavlin_remove_slack_shortcut",
    "tavlin_set_badge",
    "tavlin_set_pane_inset",
    "tavlin_set_window_mode",
    "tavlin_show_view",
    "tavlin_slack_dump_report",
    "tavlin_teams_dump_report",
    "tavlin_theme_applied",
};

// The window label patterns of every grant, in grant order.
inline constexpr std::array<std::string_view, 6> WINDOW_LABEL_PATTERNS = {
    "copilot", "main", "muse-popup-*", "popup-*", "slack-full", "slack-popup-*",
};

}  // namespace tavlin::manifest
