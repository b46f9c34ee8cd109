// Where a window fits on its screen.
#include "window_shell/gtk/window_fit.hpp"

#include <algorithm>
#include <cstdint>

namespace tavlin::window_shell::gtk {
namespace {

// One axis of place_window.
int place_along(int asked, int extent, int area_start, int area_extent) {
    // The start is first capped so that the window ends at the area's end, then floored at the
    // area's start, so a window larger than the area lines up with the start. For example, with
    // asked 900, extent 300 and area 0 to 1000, min(900, 700) gives 700; with extent 1200, max(0,
    // -200) gives 0.
    return std::max(area_start, std::min(asked, area_start + area_extent - extent));
}

// How far a point lies from a rectangle, squared; 0 inside it. In a
// floating-point number, as the square of a far point overflows any
// integer.
double distance_squared(ScreenPoint point, const ScreenRect& rect) {
    const auto along = [](double at, double start, double extent) {
        if (at < start) return start - at;
        // The last pixel inside is start + extent - 1, so a point one past it lies at distance 1.
        if (at >= start + extent) return at - (start + extent - 1);
        return 0.0;
    };
    const double across = along(point.x, rect.x, rect.width);
    const double down = along(point.y, rect.y, rect.height);
    return across * across + down * down;
}

std::int64_t overlap(const ScreenRect& a, const ScreenRect& b) {
    // Widening to 64 bits keeps x + width and the product from overflowing int. Rectangles apart
    // on either axis give a side of 0 or less, and so an overlap of 0.
    const std::int64_t across = std::min<std::int64_t>(std::int64_t(a.x) + a.width, std::int64_t(b.x) + b.width) -
                                std::max(a.x, b.x);
    const std::int64_t down = std::min<std::int64_t>(std::int64_t(a.y) + a.height, std::int64_t(b.y) + b.height) -
                              std::max(a.y, b.y);
    return across > 0 && down > 0 ? across * down : 0;
}

}  // namespace

int page_side(int requested, int promised) {
    // A request of 50 gives 100, and a request of 0 or less gives the promised side.
    return requested > 0 ? std::max(requested, MINIMUM_PAGE_SIDE) : promised;
}

ScreenSize fit_content(ScreenSize wanted, const ScreenRect& area, ScreenSize around) {
    // When what lies around the content is as large as the area, the difference is 0 or negative,
    // and the floor keeps the side at 1.
    return {std::max(std::min(wanted.width, area.width - around.width), 1),
            std::max(std::min(wanted.height, area.height - around.height), 1)};
}

ScreenSize whole_size(ScreenSize content, ScreenSize around, ScreenSize minimum) {
    return {std::max(content.width + around.width, minimum.width),
            std::max(content.height + around.height, minimum.height)};
}

ScreenPoint place_window(ScreenPoint asked, ScreenSize whole, const ScreenRect& area) {
    return {place_along(asked.x, whole.width, area.x, area.width),
            place_along(asked.y, whole.height, area.y, area.height)};
}

ScreenPoint place_title_bar(ScreenPoint asked, ScreenSize whole, ScreenPoint border_start, const ScreenRect& area) {
    // A point outside the area ends against its edge as one on the edge
    // does: taken there first, the arithmetic below stays small.
    const ScreenPoint near{std::clamp(asked.x, area.x, area.x + area.width),
                           std::clamp(asked.y, area.y, area.y + area.height)};
    // Subtracting the border offset turns the title bar point into the whole window's corner,
    // which place_window keeps in the area; the offset is added back afterwards.
    const ScreenPoint placed = place_window({near.x - border_start.x, near.y - border_start.y}, whole, area);
    return {placed.x + border_start.x, placed.y + border_start.y};
}

std::optional<std::size_t> choose_monitor(const std::vector<MonitorPlace>& monitors, const OpeningPlace& place) {
    if (monitors.empty()) return std::nullopt;
    if (place.asked) {
        std::size_t nearest = 0;
        for (std::size_t i = 1; i < monitors.size(); ++i)
            if (distance_squared(*place.asked, monitors[i].geometry) <
                distance_squared(*place.asked, monitors[nearest].geometry))
                nearest = i;
        return nearest;
    }
    if (place.opener) {
        std::size_t most = 0;
        for (std::size_t i = 1; i < monitors.size(); ++i)
            if (overlap(*place.opener, monitors[i].geometry) > overlap(*place.opener, monitors[most].geometry))
                most = i;
        // An opener that overlaps no monitor falls through to the primary monitor.
        if (overlap(*place.opener, monitors[most].geometry) > 0) return most;
    }
    for (std::size_t i = 0; i < monitors.size(); ++i)
        if (monitors[i].primary) return i;
    return 0;
}

}  // namespace tavlin::window_shell::gtk
