#include "shell/command_table.hpp"

#include <vector>

#include "browsing/pane_layout.hpp"
#include "browsing/view_switching.hpp"
#include "pages/page_reports.hpp"
#include "pages/slack_shortcut_commands.hpp"
#include "shell/command_inputs.hpp"
#include "shell/page_integration_calls.hpp"
#include "shell/unread_badge.hpp"
#include "theme/colour_mode_reports.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_selection.hpp"

namespace tavlin {

namespace {

using namespace command_inputs;

// Each limit is at least twice the heaviest arguments the application's
// own scripts send for the command, counted in JSON text where every
// character weighs its most: six bytes (a control character or a lone
// surrogate, escaped). Commands that send a short text, a flag, a number or
// nothing keep DEFAULT_ARGUMENT_BYTES: the Teams title, a view name, a
// bridge report (300 characters), a drop probe (a host and the drag's
// types).
//
// A banner probe: the banner's text (140 characters) and markup (700) with
// the page's host.
constexpr std::size_t BANNER_PROBE_ARGUMENT_BYTES = 16 * 1024;
// A rail probe report: up to 2,400 characters of detail.
constexpr std::size_t RAIL_PROBE_ARGUMENT_BYTES = 32 * 1024;
// A pinned channel: its name (60 characters) and the Slack page's address.
constexpr std::size_t PIN_CHANNEL_ARGUMENT_BYTES = 8 * 1024;
// The Slack layout dump: the 4,000 characters the application keeps.
constexpr std::size_t SLACK_DUMP_ARGUMENT_BYTES = 64 * 1024;
// The Teams reactions dump: the 8,000 characters the application keeps.
constexpr std::size_t TEAMS_DUMP_ARGUMENT_BYTES = 128 * 1024;

// Every command a page may call, with how its arguments are read; a name
// without a row is answered "not found" by the window shell.
std::vector<CommandRow> build_command_table() {
    return {
        command_row("tavlin_set_badge", &tavlin_set_badge, App{}, Text{"title"}),
        command_row("tavlin_get_theme_css", &theme::tavlin_get_theme_css, App{}, SharedState<ThemeState>{}),
        command_row("tavlin_theme_applied", &theme::tavlin_theme_applied, App{}, Integer{"cssBytes"}),
        command_row("tavlin_get_slack_theme_css", &theme::tavlin_get_slack_theme_css, App{}, Flag{"dark"}),
        with_argument_limit(PIN_CHANNEL_ARGUMENT_BYTES,
                            command_row("tavlin_pin_slack_channel", &pages::tavlin_pin_slack_channel, App{},
                                        SharedState<SlackShortcutsState>{}, Text{"name"}, Text{"url"})),
        command_row("tavlin_get_slack_shortcuts", &pages::tavlin_get_slack_shortcuts,
                    SharedState<SlackShortcutsState>{}),
        command_row("tavlin_open_slack_shortcut", &tavlin_open_slack_shortcut, App{},
                    SharedState<SlackShortcutsState>{}, OptionalText{"url"}),
        command_row("tavlin_remove_slack_shortcut", &pages::tavlin_remove_slack_shortcut, App{},
                    SharedState<SlackShortcutsState>{}, Text{"id"}),
        command_row("tavlin_drop_probe", &pages::tavlin_drop_probe, App{}, CallingWebView{}, Text{"detail"}),
        with_argument_limit(BANNER_PROBE_ARGUMENT_BYTES, command_row("tavlin_banner_probe", &pages::tavlin_banner_probe,
                                                                     App{}, CallingWebView{}, Text{"detail"})),
        command_row("tavlin_bridge_report", &pages::tavlin_bridge_report, App{}, CallingWebView{}, Text{"kind"},
                    Text{"detail"}),
        with_argument_limit(RAIL_PROBE_ARGUMENT_BYTES,
                            command_row("tavlin_rail_probe_report", &pages::tavlin_rail_probe_report, App{},
                                        CallingWebView{}, Text{"kind"}, Text{"detail"})),
        with_argument_limit(TEAMS_DUMP_ARGUMENT_BYTES, command_row("tavlin_teams_dump_report",
                                                                   &pages::tavlin_teams_dump_report, App{},
                                                                   Text{"text"})),
        with_argument_limit(SLACK_DUMP_ARGUMENT_BYTES, command_row("tavlin_slack_dump_report",
                                                                   &pages::tavlin_slack_dump_report, App{},
                                                                   Text{"text"})),
        command_row("tavlin_pane_diagnose_report", &pages::tavlin_pane_diagnose_report, App{}, Text{"kind"},
                    Text{"text"}),
        command_row("tavlin_pane_diagnose", &tavlin_pane_diagnose, App{}),
        command_row("tavlin_attach_file", &tavlin_attach_file, App{}),
        command_row("tavlin_open_slack_dms", &tavlin_open_slack_dms, App{}),
        command_row("tavlin_set_pane_inset", &tavlin_set_pane_inset, App{}, Number{"px"}),
        command_row("tavlin_show_view", &tavlin_show_view, App{}, Text{"view"}),
        command_row("tavlin_open_muse", &tavlin_open_muse, App{}),
        command_row("tavlin_set_window_mode", &theme::tavlin_set_window_mode, App{}, CallingWebView{}, Text{"mode"}),
    };
}

}  // namespace

std::span<const CommandRow> command_table() {
    static const std::vector<CommandRow> table = build_command_table();
    return table;
}

}  // namespace tavlin
