// Where a window fits on its screen.
#include "window_shell/gtk/window_fit.hpp"

#include <algorithm>

namespace tavlin::window_shell::gtk {
namespace {

// One axis of place_window.
int place_along(int asked, int extent, int area_start, int area_extent) {
    return std::max(area_start, std::min(asked, area_start + area_extent - extent));
}

}  // namespace

int page_side(int requested, int promised) {
    return requested > 0 ? std::max(requested, MINIMUM_PAGE_SIDE) : promised;
}

ScreenSize fit_content(ScreenSize wanted, const ScreenRect& area, ScreenSize around) {
    return {std::max(std::min(wanted.width, area.width - around.width), 1),
            std::max(std::min(wanted.height, area.height - around.height), 1)};
}

ScreenPoint place_window(ScreenPoint asked, ScreenSize whole, const ScreenRect& area) {
    return {place_along(asked.x, whole.width, area.x, area.width),
            place_along(asked.y, whole.height, area.y, area.height)};
}

}  // namespace tavlin::window_shell::gtk
