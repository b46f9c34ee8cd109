/*
 * Checks how resolve_data_dir picks the application's data directory from an optional XDG data
 * home and an optional home value, one parameterised case per row. An absolute XDG value wins and
 * has the application id appended. An empty or relative XDG value, or none, falls back to
 * home/.local/share/<id>. An empty, relative or missing home then leaves no directory at all.
 */
#include "window_shell/gtk/data_dir.hpp"

#include <gtest/gtest.h>

#include <ostream>

namespace tavlin::window_shell::gtk {
namespace {

// expected is nullopt for the cases where no directory can be resolved; name also becomes the
// test-name suffix through the generator at the end of the suite.
struct DataDirCase {
    const char* name;
    std::optional<std::string_view> xdg_data_home;
    std::optional<std::string_view> home;
    std::optional<std::string> expected;
};

// Shown in test names instead of the case's raw bytes.
void PrintTo(const DataDirCase& c, std::ostream* out) { *out << c.name; }

class DataDirResolution : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirResolution, resolves_the_application_data_directory) {
    const auto& c = GetParam();
    // The id is appended as the last path component, so an XDG value of /x resolves to
    // /x/app.tavlin.desktop.
    auto resolved = resolve_data_dir(c.xdg_data_home, c.home, "app.tavlin.desktop");
    if (c.expected)
        EXPECT_EQ(resolved, std::filesystem::path(*c.expected));
    else
        EXPECT_EQ(resolved, std::nullopt);
}

// In home_relative_is_unusable the empty XDG value falls back to home, and "ann" is not absolute,
// so the result is nullopt rather than a relative path.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataDirResolution,
    ::testing::Values(
        DataDirCase{"xdg_set", "/data/user", "/home/ann", "/data/user/app.tavlin.desktop"},
        DataDirCase{"xdg_wins_over_home", "/x", "/home/ann", "/x/app.tavlin.desktop"},
        DataDirCase{"xdg_empty_falls_back", "", "/home/ann", "/home/ann/.local/share/app.tavlin.desktop"},
        DataDirCase{"xdg_relative_falls_back", "rel/data", "/home/ann", "/home/ann/.local/share/app.tavlin.desktop"},
        DataDirCase{"xdg_unset_uses_home", std::nullopt, "/home/ann", "/home/ann/.local/share/app.tavlin.desktop"},
        DataDirCase{"home_empty_is_unusable", std::nullopt, "", std::nullopt},
        DataDirCase{"home_relative_is_unusable", "", "ann", std::nullopt},
        DataDirCase{"neither", std::nullopt, std::nullopt, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavlin::window_shell::gtk
