#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace tavlin::window_shell::gtk {

// Rectangles, sizes and points of the desktop in logical pixels, as GDK
// gives a monitor's work area and takes a window's position.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};
struct ScreenSize {
    int width = 0;
    int height = 0;
    bool operator==(const ScreenSize&) const = default;
};
struct ScreenPoint {
    int x = 0;
    int y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// No page gets a side narrower than this, whatever it asks for: the
// engine and browsers floor a requested side at it.
inline constexpr int MINIMUM_PAGE_SIDE = 100;

// One side of the content of a window a page asked for: the side it asked
// (anything above 0), floored at MINIMUM_PAGE_SIDE, or else the side the
// window was promised. Pure.
int page_side(int requested, int promised);

// The content size that fits the work area with what the window takes
// around its content (its border, title bar and menu bar): each side gives
// way to the area, and keeps at least one pixel. Pure.
ScreenSize fit_content(ScreenSize wanted, const ScreenRect& area, ScreenSize around);

// The size a window shows with content of the size and what lies around
// it, where GTK makes no window smaller than its minimum (its title bar
// and menu bar across, say). Pure.
ScreenSize whole_size(ScreenSize content, ScreenSize around, ScreenSize minimum);

// Where a whole window of the size goes when asked to open at asked: a
// position at which it lies in the work area stays; otherwise it moves
// back by what runs past the right or bottom edge, and never left of or
// above the area's origin. Pure.
ScreenPoint place_window(ScreenPoint asked, ScreenSize whole, const ScreenRect& area);

// Where GTK is to put a window's title bar, asked at asked, for the whole
// window of the size, which reaches border_start left of and above its
// title bar, to lie in the area as place_window places it. Any point is
// taken, however far off. Pure.
ScreenPoint place_title_bar(ScreenPoint asked, ScreenSize whole, ScreenPoint border_start, const ScreenRect& area);

// A monitor as the window chooser sees it: where it lies on the desktop.
struct MonitorPlace {
    ScreenRect geometry;
    bool primary = false;
};

// What decides the monitor a window is fitted to: the position its page
// asked, else the window that opened it (for a popup), else the primary
// monitor.
struct OpeningPlace {
    std::optional<ScreenPoint> asked;
    std::optional<ScreenRect> opener;
};

// The monitor a window is fitted to, by index: the one holding the asked
// point (the nearest one when none does); without one, the monitor holding
// most of the opener's window; without an opener, or with one on no
// monitor, the primary monitor, else the first. None only without
// monitors. Pure.
std::optional<std::size_t> choose_monitor(const std::vector<MonitorPlace>& monitors, const OpeningPlace& place);

}  // namespace tavlin::window_shell::gtk
