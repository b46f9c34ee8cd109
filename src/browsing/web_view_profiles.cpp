/*
 * Holds the page-script sets and builds the web-view spec shared by every profile.
 * initialization_script joins one set per profile: Teams and Copilot share the Teams set, the
 * Slack pane adds SlackChromeScript to what a Slack window runs, and Muse gets empty text.
 * web_view_spec fills in the label, address, user agent, that script and shell drop handling, and
 * callers add the callbacks. log_bridge_registration notes whether pages can call the application.
 */
#include "browsing/web_view_profiles.hpp"

#include "common/diag_log.hpp"
#include "manifest/services.hpp"
#include "page_scripts.hpp"

namespace tavlin {

// Each set lists the scripts of scripts/ (embedded as tavlin::scripts::<Name>)
// in the order they run.
const std::vector<std::string_view> TeamsScriptSet = {
    scripts::BridgeScript,
    scripts::BadgeScript,
    scripts::SearchScript,
    scripts::ThemeScript,
    scripts::MarkReadScript,
    scripts::PerfScript,
    scripts::RailScript,
    scripts::RailProbeScript,
    scripts::DropProbeScript,
    scripts::BannerSweepScript,
    scripts::TeamsDumpScript,
};
const std::vector<std::string_view> SlackPaneScriptSet = {
    scripts::BridgeScript,
    scripts::SlackScript,
    scripts::SlackChromeScript,
    scripts::DropProbeScript,
};
const std::vector<std::string_view> SlackWindowScriptSet = {
    scripts::BridgeScript,
    scripts::SlackScript,
    scripts::DropProbeScript,
};

std::string join_scripts(std::span<const std::string_view> scripts) {
    std::string joined;
    // An empty span yields empty text, the same as Muse.
    for (std::string_view script : scripts) joined += script;
    return joined;
}

std::string initialization_script(Profile profile) {
    switch (profile) {
        case Profile::Teams:
        case Profile::Copilot: return join_scripts(TeamsScriptSet);
        case Profile::Slack: return join_scripts(SlackPaneScriptSet);
        case Profile::SlackFull: return join_scripts(SlackWindowScriptSet);
        case Profile::Muse: break;
    }
    // Muse, and any value outside the listed enumerators, ends here with an empty script.
    return {};
}

window_shell::WebViewSpec web_view_spec(std::string label, std::string url, Profile profile) {
    window_shell::WebViewSpec spec;
    spec.label = std::move(label);
    spec.url = std::move(url);
    spec.user_agent = std::string(USER_AGENT);
    spec.init_script = initialization_script(profile);
    spec.file_drop = window_shell::FileDropHandling::Shell;
    return spec;
}

void log_bridge_registration(window_shell::WindowShell& app, std::string_view label, Profile profile) {
    std::string line = "bridge registered: ";
    line.append(label);
    line.append(" profile=");
    line.append(profile_log_name(profile));
    line.append(" ipc=");
    // IPC_NONE is logged when the shell reports that page calls are unavailable; otherwise
    // IPC_TRANSPORT.
    line.append(app.page_calls_unavailable() ? services::IPC_NONE : services::IPC_TRANSPORT);
    diag_log(app, line);
}

}  // namespace tavlin
