// Window fitting on the desktop: what measures a window's frame, its bars
// and shadow, the work area it opens in and the window that opened it, and
// what sizes and places windows by them (the arithmetic is window_fit's).
#include "window_shell/gtk/window_placement.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavlin::window_shell::gtk {
namespace {

// A coordinate in logical pixels as the desktop's whole pixels: one past
// what a coordinate holds as the nearest it holds, no number as 0.
int screen_coordinate(double logical) {
    if (std::isnan(logical)) return 0;
    return int(std::lround(std::clamp(logical, double(std::numeric_limits<int>::min()),
                                      double(std::numeric_limits<int>::max()))));
}

void find_menu_bar(GtkWidget* child, gpointer data) {
    if (GTK_IS_MENU_BAR(child) && gtk_widget_get_visible(child)) *static_cast<GtkWidget**>(data) = child;
}

// The application's menu bar, which GTK puts inside every application
// window above its content once the window is realized; none when the
// desktop shows the menu itself.
GtkWidget* menu_bar_of(GtkWidget* window) {
    gtk_widget_realize(window);
    GtkWidget* bar = nullptr;
    gtk_container_forall(GTK_CONTAINER(window), find_menu_bar, &bar);
    return bar;
}

// The height of the menu bar for the window's width: 0 without one.
int menu_bar_height(GtkWidget* window, int width) {
    GtkWidget* bar = menu_bar_of(window);
    if (bar == nullptr) return 0;
    int natural = 0;
    gtk_widget_get_preferred_height_for_width(bar, width, nullptr, &natural);
    return natural;
}

int minimum_width(GtkWidget* widget) {
    int minimum = 0;
    if (widget != nullptr) gtk_widget_get_preferred_width(widget, &minimum, nullptr);
    return minimum;
}

int minimum_height(GtkWidget* widget) {
    int minimum = 0;
    if (widget != nullptr) gtk_widget_get_preferred_height(widget, &minimum, nullptr);
    return minimum;
}

// What GTK draws around a client-decorated window's title bar and content,
// across and down: the window's own minimum size less the minimum sizes of
// what it holds. GTK tells it no other way before the window is shown.
ScreenSize decoration(GtkWidget* window) {
    GtkWidget* title_bar = gtk_window_get_titlebar(GTK_WINDOW(window));
    GtkWidget* content = gtk_bin_get_child(GTK_BIN(window));
    GtkWidget* menu_bar = menu_bar_of(window);
    const int widest = std::max({minimum_width(title_bar), minimum_width(content), minimum_width(menu_bar)});
    const int stacked = minimum_height(title_bar) + minimum_height(content) + minimum_height(menu_bar);
    return {std::max(minimum_width(window) - widest, 0), std::max(minimum_height(window) - stacked, 0)};
}

// Under a compositor GTK draws the window's shadow there, which is not the
// window: desktops let it run past the screen's edges. Without one it
// draws a border to grab the window by, which is.
bool decoration_is_shadow(GtkWidget* window) {
    return gtk_style_context_has_class(gtk_widget_get_style_context(window), GTK_STYLE_CLASS_CSD) != FALSE;
}

// The part of the decoration that is window, across and down.
ScreenSize border(GtkWidget* window) { return decoration_is_shadow(window) ? ScreenSize{} : decoration(window); }

// What lies around a window's content, across and down: the sides given,
// and its title bar and menu bar above the content.
ScreenSize around_content(GtkWidget* window, int width, ScreenSize sides) {
    return {sides.width, sides.height + minimum_height(gtk_window_get_titlebar(GTK_WINDOW(window))) +
                             menu_bar_height(window, width)};
}

// What a window takes around its content, across and down: its border,
// and its title bar and menu bar.
ScreenSize around_content(GtkWidget* window, int width) { return around_content(window, width, border(window)); }

// The smallest the window shows, its shadow left out: GTK makes it no
// smaller, whatever its content asks (its menu bar across, for one).
ScreenSize visible_minimum(GtkWidget* window) {
    const ScreenSize shadow = decoration_is_shadow(window) ? decoration(window) : ScreenSize{};
    return {minimum_width(window) - shadow.width, minimum_height(window) - shadow.height};
}

// The work area of the monitor a window is fitted to (see choose_monitor).
std::optional<ScreenRect> work_area(GtkWidget* window, const OpeningPlace& place) {
    GdkDisplay* display = gtk_widget_get_display(window);
    std::vector<MonitorPlace> monitors;
    for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        GdkRectangle geometry{};
        gdk_monitor_get_geometry(monitor, &geometry);
        monitors.push_back({{geometry.x, geometry.y, geometry.width, geometry.height},
                            gdk_monitor_is_primary(monitor) != FALSE});
    }
    const auto chosen = choose_monitor(monitors, place);
    if (!chosen) return std::nullopt;
    GdkRectangle area{};
    gdk_monitor_get_workarea(gdk_display_get_monitor(display, int(*chosen)), &area);
    if (area.width <= 0 || area.height <= 0) return std::nullopt;
    return ScreenRect{area.x, area.y, area.width, area.height};
}

// Gives a window's content, below its title bar and menu bar, the size in
// logical pixels (as the size it opens with, or at once), and opens the
// window at the asked position when one is given. The content gives way to
// the work area of the monitor the window is fitted to, and a window opened
// at a position is placed wholly in that area.
enum class ContentSizing : std::uint8_t { Default, Now };
void size_content(GtkWidget* window, int width, int height, const OpeningPlace& place, ContentSizing sizing) {
    // No window is larger than the work area of its monitor, title bar,
    // menu bar and border in: the content gives way.
    gtk_widget_realize(window);
    const auto area = work_area(window, place);
    ScreenSize content{width, height};
    if (area) content = fit_content(content, *area, around_content(window, width));
    // GTK sizes an application window below its client-side title bar but
    // with the menu bar in; the page is promised its size below both.
    const int full_height = content.height + menu_bar_height(window, content.width);
    if (sizing == ContentSizing::Default)
        gtk_window_set_default_size(GTK_WINDOW(window), content.width, full_height);
    else
        gtk_window_resize(GTK_WINDOW(window), content.width, full_height);
    // A window on no known monitor is left where the desktop puts it.
    if (!place.asked || !area) return;
    // GTK places the window's title bar at the position, its border just
    // outside (as wide on either side) or its shadow around; the whole
    // window, at the size it will show, is placed in the work area.
    const ScreenSize sides = border(window);
    const ScreenSize whole = whole_size(content, around_content(window, content.width), visible_minimum(window));
    const ScreenPoint at = place_title_bar(*place.asked, whole, {sides.width / 2, sides.height / 2}, *area);
    // Only X11 lets an application place its own windows; Wayland ignores
    // the move.
    gtk_window_move(GTK_WINDOW(window), at.x, at.y);
}

// Sets the minimum size of a window's content in logical pixels, less
// where the work area of the monitor the window is fitted to cannot hold
// it with all that lies around the content.
void fit_minimum_content(GtkWidget* window, GtkWidget* content, LogicalSize minimum, const OpeningPlace& place) {
    ScreenSize fitted{int(minimum.width), int(minimum.height)};
    gtk_widget_realize(window);
    // The window manager reads the minimum with the shadow in: no smaller
    // than the work area, it would not maximize the window (mutter offers
    // it only below the area), and would open a maximized one again past
    // the area's edge.
    if (auto area = work_area(window, place)) {
        area->width -= 1;
        area->height -= 1;
        fitted = fit_content(fitted, *area, around_content(window, fitted.width, decoration(window)));
    }
    gtk_widget_set_size_request(content, fitted.width, fitted.height);
}

// What decides the monitor a window is fitted to: the position asked, in
// the desktop's whole pixels, else its opener.
OpeningPlace opening_place(std::optional<LogicalPoint> position, std::optional<ScreenRect> opener) {
    OpeningPlace place{std::nullopt, opener};
    if (position) place.asked = ScreenPoint{screen_coordinate(position->x), screen_coordinate(position->y)};
    return place;
}

}  // namespace

std::optional<ScreenRect> opener_frame(WebKitWebView* view) {
    if (view == nullptr) return std::nullopt;
    GtkWidget* toplevel = gtk_widget_get_toplevel(GTK_WIDGET(view));
    GdkWindow* window = gtk_widget_is_toplevel(toplevel) ? gtk_widget_get_window(toplevel) : nullptr;
    if (window == nullptr || !gtk_widget_get_mapped(toplevel)) return std::nullopt;
    GdkRectangle frame{};
    gdk_window_get_frame_extents(window, &frame);
    return ScreenRect{frame.x, frame.y, frame.width, frame.height};
}

void size_new_window(GtkWidget* window, GtkWidget* content, std::optional<LogicalSize> minimum, LogicalSize size,
                     std::optional<LogicalPoint> position, std::optional<ScreenRect> opener) {
    const OpeningPlace place = opening_place(position, opener);
    if (minimum) fit_minimum_content(window, content, *minimum, place);
    size_content(window, int(size.width), int(size.height), place, ContentSizing::Default);
}

void size_for_page_request(GtkWidget* window, const std::optional<GdkRectangle>& request, LogicalSize promised,
                           std::optional<ScreenRect> opener) {
    const GdkRectangle asked = request.value_or(GdkRectangle{});
    OpeningPlace place{std::nullopt, opener};
    if (asked.x != 0 || asked.y != 0) place.asked = ScreenPoint{asked.x, asked.y};
    size_content(window, page_side(asked.width, int(promised.width)), page_side(asked.height, int(promised.height)),
                 place, ContentSizing::Now);
}

}  // namespace tavlin::window_shell::gtk
