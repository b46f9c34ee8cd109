#include "shell/web_process_ends.hpp"

#include <string_view>

#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "shell/unread_badge.hpp"
#include "shell/unseen_page_reload.hpp"

namespace tavlin {

namespace {

const char* reason_text(window_shell::WebProcessEnd why) {
    switch (why) {
        case window_shell::WebProcessEnd::Crashed: return "crashed";
        case window_shell::WebProcessEnd::MemoryLimit: return "memory limit";
        case window_shell::WebProcessEnd::EndedByApplication: return "ended by the application";
    }
    return "crashed";
}

// The page of a window of its own, by the window's label; a popup's page
// is told of in its own window.
struct NamedPage {
    std::string_view label;
    std::string_view name;
};
constexpr NamedPage WINDOW_PAGES[] = {
    {MAIN_LABEL, "Teams"},
    {COPILOT_LABEL, "Copilot"},
    {SLACK_FULL_LABEL, "Slack"},
};

// The side panes share main's window; a pane's notice shows only while the
// pane is the view shown, when Resync reloads it.
constexpr NamedPage PANE_PAGES[] = {
    {PANE_SLACK_LABEL, "Slack"},
    {PANE_MUSE_LABEL, "Muse"},
};

// A notice shows only while its page is on screen, where both its own
// button and Resync load that page.
constexpr std::string_view ENDED = " has stopped: its web process ended. Reload, or Resync (Ctrl+R), loads it again.";
constexpr std::string_view UNRESPONSIVE =
    " is not responding: its web process does not answer. Reload, or Resync (Ctrl+R), ends it and loads it again.";

// The page the web view holds, as its notices name it.
std::string page_name(const std::string& webview_label) {
    for (const NamedPage& pane : PANE_PAGES)
        if (webview_label == pane.label) return "The " + std::string(pane.name) + " pane";
    for (const NamedPage& page : WINDOW_PAGES)
        if (webview_label == page.label) return std::string(page.name);
    return "This page";
}

}  // namespace

std::string web_process_end_notice(const std::string& webview_label) {
    return page_name(webview_label) + std::string(ENDED);
}

std::string web_process_unresponsive_notice(const std::string& webview_label) {
    return page_name(webview_label) + std::string(UNRESPONSIVE);
}

void report_web_process_responsiveness(window_shell::WindowShell& app, const std::string& webview_label,
                                       bool answers) {
    diag_log(app, std::string(answers ? "web process responding again [" : "web process not responding [") +
                      webview_label + "]");
    // A web view already gone has no window to tell it in.
    if (!app.webview_exists(webview_label)) return;
    if (answers) {
        if (Status cleared = app.clear_webview_notice(webview_label); !cleared)
            diag_log(app, "web process notice not cleared [" + webview_label + "]: " + cleared.error().message);
        return;
    }
    if (Status shown = app.show_webview_notice(webview_label, web_process_unresponsive_notice(webview_label));
        !shown)
        diag_log(app, "web process notice not shown [" + webview_label + "]: " + shown.error().message);
}

void report_web_process_end(window_shell::WindowShell& app, const std::string& webview_label,
                            window_shell::WebProcessEnd why) {
    diag_log(app, "web process ended [" + webview_label + "]: " + reason_text(why));
    if (webview_label == MAIN_LABEL) clear_unread_badge(app);
    // A web view already gone has no window to tell it in.
    if (!app.webview_exists(webview_label)) return;
    if (Status shown = app.show_webview_notice(webview_label, web_process_end_notice(webview_label)); !shown)
        diag_log(app, "web process notice not shown [" + webview_label + "]: " + shown.error().message);
    reload_if_unseen(app, webview_label);
}

}  // namespace tavlin
