#pragma once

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

// Where a whole window of the size goes when asked to open at asked: a
// position at which it lies in the work area stays; otherwise it moves
// back by what runs past the right or bottom edge, and never left of or
// above the area's origin. Pure.
ScreenPoint place_window(ScreenPoint asked, ScreenSize whole, const ScreenRect& area);

}  // namespace tavlin::window_shell::gtk
