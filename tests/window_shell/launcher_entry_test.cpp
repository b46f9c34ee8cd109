/*
 * Checks that the launcher entry's object path comes from the bundle identifier: each dot becomes
 * a slash, a hyphen becomes an underscore, and "/LauncherEntry" is appended.
 */
#include "window_shell/gtk/launcher_entry.hpp"

#include <gtest/gtest.h>

namespace tavlin::window_shell::gtk {
namespace {

TEST(LauncherEntryPath, follows_the_bundle_identifier) {
    const struct {
        const char* bundle_identifier;
        const char* path;
    } cases[] = {
        {"app.tavlin.desktop", "/app/tavlin/desktop/LauncherEntry"},
        {"org.example.my-app", "/org/example/my_app/LauncherEntry"},
    };
    for (const auto& c : cases) EXPECT_EQ(launcher_entry_path(c.bundle_identifier), c.path) << c.bundle_identifier;
}

}  // namespace
}  // namespace tavlin::window_shell::gtk
