#pragma once

#include <optional>

#include "window_shell/window_shell.hpp"

// Both side panes cover the main window from the right edge of the Teams
// app rail (the pane inset) to the window's right edge, over its whole height.
// All lengths are logical pixels of the main window's content area.
namespace tavlin {

struct PaneRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Any thread. The current inset.
double pane_inset(window_shell::WindowShell& app);

// Main thread. The rectangle both panes get for a main window of the given
// size, or of its current size (1280 x 800 when it is missing or cannot be
// measured). Width and height are at least 200, also for a size that is not
// a number; nothing keeps the pane inside a narrow window.
PaneRect pane_bounds_for(window_shell::WindowShell& app, std::optional<window_shell::LogicalSize> size);

// Main thread. Places and sizes "pane-muse", then "pane-slack", each when
// it exists; failures are ignored.
void layout_panes_sized(window_shell::WindowShell& app, std::optional<window_shell::LogicalSize> size);

// Any thread. One more layout 250 ms later from the main window's size
// then, unless another request follows within that time.
void schedule_pane_layout(window_shell::WindowShell& app);

// Page command: the Teams rail ends at px. Values outside 40..200, and
// values that are not numbers, are ignored; a move of 1 pixel or more lays
// the panes out at once.
void tavlin_set_pane_inset(window_shell::WindowShell& app, double px);

}  // namespace tavlin
