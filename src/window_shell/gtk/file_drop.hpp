#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "window_shell/geometry.hpp"

namespace tavlin::window_shell::gtk {

// The local files named in a dragged text/uri-list, in its order. Entries
// that are no file address, or name a file on another host, are left out:
// a path read from them would name a different local file. local_host is
// this machine's host name, which some file managers write into file
// addresses. Pure.
std::vector<std::string> dropped_file_paths(std::string_view uri_list, std::string_view local_host);

// Where a drag stands in physical pixels of the window's content area,
// from its point in the widget under it (logical pixels) and that widget's
// origin in the content area. Pure.
PhysicalPointF drop_position(int widget_x, int widget_y, int origin_x, int origin_y, int scale);

}  // namespace tavlin::window_shell::gtk
