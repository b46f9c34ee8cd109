/*
 * Turns a dragged URI list into local file paths with GLib's parser, and maps a drag point into
 * physical pixels of the content area.
 */
#include "window_shell/gtk/file_drop.hpp"

#include <glib.h>

#include <string>

namespace tavlin::window_shell::gtk {

std::vector<std::string> dropped_file_paths(std::string_view uri_list, std::string_view local_host) {
    const std::string text(uri_list);
    g_auto(GStrv) uris = g_uri_list_extract_uris(text.c_str());
    std::vector<std::string> paths;
    for (gchar** uri = uris; uri != nullptr && *uri != nullptr; ++uri) {
        g_autofree gchar* host = nullptr;
        g_autofree gchar* path = g_filename_from_uri(*uri, &host, nullptr);
        // g_filename_from_uri returns null for entries that are not valid file URIs, and those
        // entries are skipped.
        if (path == nullptr) continue;
        const bool local = host == nullptr || g_ascii_strcasecmp(host, "localhost") == 0 ||
                           (!local_host.empty() && g_ascii_strcasecmp(host, std::string(local_host).c_str()) == 0);
        if (local) paths.emplace_back(path);
    }
    return paths;
}

PhysicalPointF drop_position(int widget_x, int widget_y, int origin_x, int origin_y, int scale) {
    // Offsets are added in logical pixels and then scaled: widget (10, 5), origin (100, 40) and
    // scale 2 give (220, 90).
    return {double(origin_x + widget_x) * scale, double(origin_y + widget_y) * scale};
}

}  // namespace tavlin::window_shell::gtk
