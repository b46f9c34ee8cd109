#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>

#include "window_shell/geometry.hpp"
#include "window_shell/gtk/window_fit.hpp"

namespace tavlin::window_shell::gtk {

// Where the window of a web view lies on the desktop, its frame in, while
// that window is on screen: the opener of a window a page asks for. Main
// thread.
std::optional<ScreenRect> opener_frame(WebKitWebView* view);

// Sizes a window as it is built, before it is shown: its content (below
// the title bar and menu bar) gets the minimum size, when one is given,
// and the size, in logical pixels, each giving way to the work area of the
// monitor the window is fitted to (see choose_monitor). Given a position,
// the window opens there, placed wholly in that area; without one, the
// desktop places it. Main thread.
void size_new_window(GtkWidget* window, GtkWidget* content, std::optional<LogicalSize> minimum, LogicalSize size,
                     std::optional<LogicalPoint> position, std::optional<ScreenRect> opener);

// Sizes and places a window built for a page's new-window request, as the
// engine is ready to show it, by what the page asked: a side it did not
// ask is the one promised, and without a position the window is fitted to
// its opener's monitor and the desktop places it. Main thread.
void size_for_page_request(GtkWidget* window, const std::optional<GdkRectangle>& request, LogicalSize promised,
                           std::optional<ScreenRect> opener);

}  // namespace tavlin::window_shell::gtk
