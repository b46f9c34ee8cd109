/*
 * Checks two helpers of the GTK file drop against tables of cases: dropped_file_paths turns a
 * dropped URI list into local file paths, given this machine's host name, and drop_position turns
 * a drag point into a point in the content area. Each row carries a name that labels its failures.
 */
#include "window_shell/gtk/file_drop.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell::gtk {
namespace {

TEST(FileDrop, reads_local_file_paths_from_a_uri_list) {
    struct Case {
        const char* name;
        std::string uri_list;
        std::vector<std::string> paths;
    };
    // The table expects lines split on CRLF or a bare LF, with or without a final one. Comment
    // lines are skipped and escapes are decoded. A host that is empty, "localhost" or this host's
    // name in any letter case is accepted. Other hosts, other schemes and relative file URIs are
    // dropped. An escape that decodes to NUL or to a slash drops its whole entry.
    const Case cases[] = {
        {"one file", "file:///home/me/report.pdf\r\n", {"/home/me/report.pdf"}},
        {"several, in order", "file:///tmp/b.txt\r\nfile:///tmp/a.txt\r\n", {"/tmp/b.txt", "/tmp/a.txt"}},
        {"escaped characters", "file:///tmp/a%20b%C3%A9.txt\r\n", {"/tmp/a b\xC3\xA9.txt"}},
        {"bare line ends, no final one", "file:///tmp/a\nfile:///tmp/b", {"/tmp/a", "/tmp/b"}},
        {"comments skipped", "# dragged from a file manager\r\nfile:///tmp/a\r\n", {"/tmp/a"}},
        {"localhost", "file://localhost/tmp/a\r\n", {"/tmp/a"}},
        {"this host by name", "file://workstation/tmp/a\r\n", {"/tmp/a"}},
        {"this host, other case", "file://WorkStation/tmp/a\r\n", {"/tmp/a"}},
        {"another host", "file://fileserver/etc/passwd\r\n", {}},
        {"web address", "https://teams.microsoft.com/\r\n", {}},
        {"mixed", "https://example.com/x\r\nfile:///tmp/a\r\n", {"/tmp/a"}},
        {"escaped NUL", "file:///tmp/a%00b\r\n", {}},
        {"escaped slash", "file:///tmp/a%2Fb\r\n", {}},
        {"relative", "file:tmp/a\r\n", {}},
        {"empty", "", {}},
    };
    // Every row passes "workstation" as the host name, so the "this host" rows match and
    // "fileserver" does not.
    for (const auto& c : cases) EXPECT_EQ(dropped_file_paths(c.uri_list, "workstation"), c.paths) << c.name;
}

TEST(FileDrop, without_a_host_name_only_local_addresses_count) {
    // With an empty host name, a URI naming "workstation" is dropped and only the one with an
    // empty host is kept.
    EXPECT_EQ(dropped_file_paths("file:///tmp/a\r\nfile://workstation/tmp/b\r\n", ""),
              std::vector<std::string>{"/tmp/a"});
}

TEST(FileDrop, places_the_drag_in_physical_pixels_of_the_content_area) {
    struct Case {
        const char* name;
        int x, y, origin_x, origin_y, scale;
        double expected_x, expected_y;
    };
    // The expected values follow (x + origin) * scale: for the side pane at scale 2, x is (10 +
    // 72) * 2 = 164 and y is (20 + 30) * 2 = 100.
    const Case cases[] = {
        {"window's own web view", 300, 200, 0, 0, 1, 300, 200},
        {"window's own web view at scale 2", 150, 100, 0, 0, 2, 300, 200},
        {"side pane to the right", 10, 20, 72, 0, 1, 82, 20},
        {"side pane at scale 2", 10, 20, 72, 30, 2, 164, 100},
    };
    for (const auto& c : cases) {
        const auto point = drop_position(c.x, c.y, c.origin_x, c.origin_y, c.scale);
        EXPECT_EQ(point.x, c.expected_x) << c.name;
        EXPECT_EQ(point.y, c.expected_y) << c.name;
    }
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
