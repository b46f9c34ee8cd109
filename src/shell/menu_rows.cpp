/*
 * Holds the fixed rows of the Navigation and tray menus and turns them into the window shell's
 * menu entries. Each row pairs a menu id with a plain function pointer that runs when the item is
 * chosen, so every action reaches what it needs through the WindowShell it is handed. A row with
 * an empty id is a separator. find_menu_row maps a reported id back to its row by searching the
 * navigation rows first, then the tray rows.
 */
#include "shell/menu_rows.hpp"

#include <array>
#include <string>

#include "browsing/child_windows.hpp"
#include "browsing/main_window.hpp"
#include "browsing/navigation_policy.hpp"
#include "browsing/view_switching.hpp"
#include "common/diag_log.hpp"
#include "common/labels.hpp"
#include "manifest/services.hpp"
#include "shell/page_integration_calls.hpp"
#include "shell/reset_cache.hpp"

namespace tavlin {
namespace {

using window_shell::WindowShell;

// A diagnostic or page action in a web view that may not exist yet: a
// missing one is left alone (never created) and nothing is logged.
void evaluate_if_present(WindowShell& app, std::string_view label, const std::string& script) {
    // The label is turned into a string once, and that string serves both the existence check and
    // the script call.
    const std::string view(label);
    if (!app.webview_exists(view)) return;
    (void)app.evaluate_script(view, script);
}

// Back, forward, resync and reset act on the web view the user is looking
// at; nothing happens when it does not exist.
template <void (*Act)(WindowShell&, const std::string& label)>
void on_surface(WindowShell& app) {
    // The label is looked up when the item is chosen, so the action follows whichever view is in
    // front at that moment rather than when the menu was built.
    const std::string label = surface_label(app);
    if (app.webview_exists(label)) Act(app, label);
}

void back(WindowShell& app, const std::string& label) {
    diag_log(app, "nav back [" + label + "]");
    (void)app.go_back(label);
}

void forward(WindowShell& app, const std::string& label) {
    diag_log(app, "nav forward [" + label + "]");
    (void)app.go_forward(label);
}

void resync(WindowShell& app, const std::string& label) {
    diag_log(app, "resync: reload [" + label + "]");
    (void)app.reload(label);
}

// Captureless lambdas convert to the run function pointer, so a row's action cannot capture
// anything. Empty braces give a row with an empty id and a null run, which is a separator. The 23
// initialisers, separators included, fill the array exactly; any shortfall would be filled with
// value-initialised rows that read as trailing separators.
constexpr std::array<MenuRow, 23> NAVIGATION_ROWS = {{
    {"back", "Back", "Primary+[", &on_surface<&back>},
    {"forward", "Forward", "Primary+]", &on_surface<&forward>},
    {},
    {"resync", "Resync", "Primary+R", &on_surface<&resync>},
    {"reset-cache", "Reset Cache && Reload (signs out of all services)", "Primary+Shift+R",
     &on_surface<&confirmed_reset_cache>},
    {"attach-file", "Attach File…", "", &tavlin_attach_file},
    {},
    {"copilot-in-tavlin", "Open Copilot in Tavlin", "", &open_copilot_window},
    {"copilot-in-browser", "Open Copilot in Browser", "",
     [](WindowShell& app) { open_external(app, std::string(services::COPILOT_URL)); }},
    {},
    {"teams-in-tavlin", "Show Teams", "", [](WindowShell& app) { show_view(app, "teams"); }},
    {"muse-in-tavlin", "Open Muse in Tavlin", "", [](WindowShell& app) { show_view(app, "muse"); }},
    {"muse-in-browser", "Open Muse in Browser", "",
     [](WindowShell& app) { open_external(app, std::string(services::MUSE_URL)); }},
    {},
    {"slack-in-tavlin", "Open Slack in Tavlin", "", [](WindowShell& app) { show_view(app, "slack"); }},
    {"slack-dms", "Slack DMs", "", &tavlin_open_slack_dms},
    {"slack-full-window", "Open Slack in Full Window", "", &open_slack_full_window},
    {"slack-pin-current", "Pin Current Slack Channel", "", &pin_current_slack_channel},
    {"slack-toggle-sidebar", "Toggle Slack Sidebar", "",
     [](WindowShell& app) {
         // The script checks that the hook exists before calling it, so a page that lacks it
         // evaluates to nothing rather than throwing.
         evaluate_if_present(app, PANE_SLACK_LABEL,
                             "window.__tavlinToggleSlackSidebar && window.__tavlinToggleSlackSidebar()");
     }},
    {},
    {"rail-diagnose", "Diagnose Tavlin Rail", "",
     [](WindowShell& app) {
         // The probe runs whatever became of the diagnosis.
         evaluate_if_present(app, MAIN_LABEL, "window.__tavlinRailDiagnose && window.__tavlinRailDiagnose()");
         evaluate_if_present(app, MAIN_LABEL, "window.__tavlinRailProbe && window.__tavlinRailProbe('menu')");
     }},
    {"slack-diagnose", "Diagnose Slack Pane", "",
     [](WindowShell& app) {
         // Diagnostics go to a fixed web view, not to the surface in front, and do nothing when
         // that view has not been created.
         evaluate_if_present(app, PANE_SLACK_LABEL, "window.__tavlinSlackDump && window.__tavlinSlackDump()");
     }},
    {"teams-reactions-diagnose", "Diagnose Teams Reactions", "",
     [](WindowShell& app) {
         evaluate_if_present(app, MAIN_LABEL, "window.__tavlinTeamsDump && window.__tavlinTeamsDump()");
     }},
}};

// Quit ends the application with exit code 0.
constexpr std::array<MenuRow, 3> TRAY_ROWS = {{
    {"tray-open", "Open Tavlin", "", &show_main},
    {},
    {"tray-quit", "Quit", "", [](WindowShell& app) { app.exit(0); }},
}};

// The empty-id check keeps an empty action from matching a separator: find_menu_row("") returns
// nullptr rather than the separator at index 2 of the navigation rows.
const MenuRow* find_in(std::span<const MenuRow> rows, std::string_view action) {
    for (const MenuRow& row : rows)
        if (!row.id.empty() && row.id == action) return &row;
    return nullptr;
}

}  // namespace

std::span<const MenuRow> navigation_rows() { return NAVIGATION_ROWS; }
std::span<const MenuRow> tray_rows() { return TRAY_ROWS; }

const MenuRow* find_menu_row(std::string_view action) {
    // If an id appeared in both tables, the navigation row would win because that table is
    // searched first.
    if (const MenuRow* row = find_in(NAVIGATION_ROWS, action)) return row;
    return find_in(TRAY_ROWS, action);
}

std::vector<window_shell::MenuEntry> menu_entries(std::span<const MenuRow> rows) {
    std::vector<window_shell::MenuEntry> entries;
    for (const MenuRow& row : rows) {
        if (row.id.empty()) {
            entries.emplace_back(window_shell::Separator{});
            continue;
        }
        window_shell::MenuItem item;
        item.id = std::string(row.id);
        item.label = std::string(row.label);
        // With no accelerator, the item's field is left at its default instead of being set to
        // empty text.
        if (!row.accelerator.empty()) item.accelerator = std::string(row.accelerator);
        entries.emplace_back(std::move(item));
    }
    return entries;
}

}  // namespace tavlin
