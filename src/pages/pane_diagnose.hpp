#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// The pane-diagnose report: the application's view of the main window, the
// side panes, the theme state and the latest page dumps, side by side in one
// text. It only reads. Main thread (the dispatcher's).
namespace tavlin::pages {

// The theme engine's stashes as the report shows them; none for a stash that
// holds nothing yet.
struct ThemeStashes {
    std::optional<std::string> pick;
    std::optional<std::string> chrome_paint;
    std::optional<std::string> page_ack;
    std::optional<std::string> current_payload;
};

// The caller reads the pane inset (72 when it cannot) and the theme
// engine's stashes, which this layer does not reach.
std::string tavlin_pane_diagnose(window_shell::WindowShell& app, double inset, const ThemeStashes& theme = {});

// The log's lines of a title-bar paint or a theme pick (their message
// begins "chrome paint" or "set_theme") that are valid UTF-8, the last 8
// joined by " ;; "; empty when none. Pure.
std::string recent_paint_lines(std::string_view log);

}  // namespace tavlin::pages
