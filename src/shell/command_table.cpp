#include "shell/command_table.hpp"

#include <vector>

#include "shell/colour_mode_reports.hpp"
#include "shell/command_inputs.hpp"
#include "shell/pane_layout.hpp"
#include "shell/unread_badge.hpp"
#include "shell/view_switching.hpp"
#include "theme/slack_theme.hpp"
#include "theme/theme_selection.hpp"

namespace tavlin {

namespace {

using namespace command_inputs;

// A command is listed here once its handler exists; a name without a row
// is answered "not found" by the window shell.
std::vector<CommandRow> build_command_table() {
    return {
        command_row("tavlin_set_badge", &tavlin_set_badge, App{}, Text{"title"}),
        command_row("tavlin_get_theme_css", &theme::tavlin_get_theme_css, App{}, SharedState<ThemeState>{}),
        command_row("tavlin_theme_applied", &theme::tavlin_theme_applied, App{}, Integer{"cssBytes"}),
        command_row("tavlin_get_slack_theme_css", &theme::tavlin_get_slack_theme_css, App{}, Flag{"dark"}),
        command_row("tavlin_set_pane_inset", &tavlin_set_pane_inset, App{}, Number{"px"}),
        command_row("tavlin_show_view", &tavlin_show_view, App{}, Text{"view"}),
        command_row("tavlin_open_muse", &tavlin_open_muse, App{}),
        command_row("tavlin_set_window_mode", &tavlin_set_window_mode, App{}, CallingWebView{}, Text{"mode"}),
    };
}

}  // namespace

std::span<const CommandRow> command_table() {
    static const std::vector<CommandRow> table = build_command_table();
    return table;
}

}  // namespace tavlin
