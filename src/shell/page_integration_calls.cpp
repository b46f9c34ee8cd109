/*
 * Builds the callback bundles that the pages layer takes from view switching and pane creation,
 * then forwards page commands and menu actions to it. Each lambda captures app by reference, so a
 * bundle stays usable only while that WindowShell lives.
 */
#include "shell/page_integration_calls.hpp"

#include "browsing/pane_layout.hpp"
#include "browsing/side_panes.hpp"
#include "browsing/view_switching.hpp"
#include "common/labels.hpp"
#include "pages/attach_file.hpp"
#include "pages/pane_diagnose.hpp"
#include "theme/theme_state.hpp"

namespace tavlin {

pages::ViewCalls view_calls(window_shell::WindowShell& app) {
    return {[&app](std::string_view view) { show_view(app, std::string(view)); },
            [&app] { return active_view(app); }};
}

pages::SlackPaneCalls slack_pane_calls(window_shell::WindowShell& app) {
    return {[&app](std::string_view view) { show_view(app, std::string(view)); },
            [&app] { return ensure_pane(app, Profile::Slack); }};
}

bool tavlin_open_slack_shortcut(window_shell::WindowShell& app, SlackShortcutsState& state,
                                const std::optional<std::string>& url) {
    return pages::tavlin_open_slack_shortcut(app, state, url, slack_pane_calls(app));
}

void pin_current_slack_channel(window_shell::WindowShell& app) {
    pages::pin_current_slack_channel(app, slack_pane_calls(app));
}

void tavlin_attach_file(window_shell::WindowShell& app) {
    // The surface label is passed as a callback, so the picker reads the view in front when it
    // asks for it, not when the command starts.
    pages::attach_file_picker(app, [&app] { return surface_label(app); });
}

void tavlin_open_slack_dms(window_shell::WindowShell& app) { pages::open_slack_dms(app, view_calls(app)); }

std::string tavlin_pane_diagnose(window_shell::WindowShell& app) {
    const theme::ThemeRuntime& theme = theme::theme_runtime(app);
    return pages::tavlin_pane_diagnose(
        app, pane_inset(app),
        {theme.pick.get(), theme.chrome_paint.get(), theme.page_ack.get(), theme.current_payload.get()});
}

}  // namespace tavlin
