/*
 * Checks the application record returned by build_app_record: its identity, its description, its
 * version against the build constant and the log banner, its shell settings, its permission table
 * and manifest, and its window icon. It also checks the shell configuration that to_shell_config
 * derives from the record. built_record reports the builder's error message if the result is empty
 * and returns the unwrapped record, so each test starts from a freshly built one.
 */
#include "manifest/app_record.hpp"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "common/diag_log.hpp"
#include "manifest/command_names.hpp"
#include "manifest/services.hpp"

namespace tavlin::manifest {
namespace {

AppRecord built_record() {
    auto record = build_app_record();
    EXPECT_TRUE(record) << (record ? "" : record.error().message);
    return std::move(record).value();
}

TEST(AppRecord, carries_the_identity) {
    const auto record = built_record();
    EXPECT_EQ(record.identity.product_name, "Tavlin");
    EXPECT_EQ(record.identity.version_text, "0.1.43");
    // Version compares field by field, and here both the pre-release text and the build metadata
    // must be empty.
    EXPECT_EQ(record.identity.version, (Version{0, 1, 43, "", ""}));
    EXPECT_EQ(record.identity.authors, "");
    EXPECT_EQ(record.identity.package_name, "tavlin");
    EXPECT_EQ(record.identity.bundle_identifier, services::BUNDLE_IDENTIFIER);
}

TEST(AppRecord, describes_itself_in_52_bytes_of_utf8_with_an_em_dash_and_no_platform) {
    const auto description = built_record().identity.description;
    // 52 is a byte count, not a character count. The dash takes three bytes, so 7 + 3 + 42 = 52
    // bytes make 50 characters.
    EXPECT_EQ(description.size(), 52u);
    EXPECT_EQ(description, "Tavlin \xE2\x80\x94 a lightweight wrapper for Microsoft Teams");
}

TEST(AppRecord, version_agrees_with_the_build_and_the_log_banner) {
    EXPECT_EQ(built_record().identity.version_text, VERSION_TEXT);
    // The banner is built from VERSION_TEXT, so a version change reaches the record and the log
    // together.
    EXPECT_EQ(START_BANNER, "=== tavlin start v" + std::string(VERSION_TEXT) + " ===");
}

TEST(AppRecord, leaves_every_window_to_the_application_and_exposes_the_page_api) {
    const auto record = built_record();
    EXPECT_EQ(record.shell.windows_at_start, 0u);
    EXPECT_EQ(record.shell.page_api_global, services::PAGE_API_GLOBAL);
}

// Each command maps to 11 grants, one per service page pattern and in the same order, and each
// grant names the same 6 window label patterns.
TEST(AppRecord, grants_22_commands_each_11_page_patterns_in_6_windows) {
    const auto record = built_record();
    ASSERT_TRUE(record.permissions);
    const auto& entries = record.permissions->entries();
    std::vector<std::string_view> names;
    // Entries are read in the table's own order. The std::equal below therefore requires that
    // order to match COMMAND_NAMES exactly, not just hold the same names.
    for (const auto& [name, grants] : entries) {
        names.push_back(name);
        ASSERT_EQ(grants->size(), 11u) << name;
        for (std::size_t i = 0; i < grants->size(); ++i) {
            const auto& grant = (*grants)[i];
            EXPECT_EQ(grant.page_pattern.text(), services::PERMISSION_PAGE_PATTERNS[i]);
            ASSERT_EQ(grant.window_patterns.size(), 6u);
            for (std::size_t w = 0; w < grant.window_patterns.size(); ++w) {
                EXPECT_EQ(grant.window_patterns[w].text(), WINDOW_LABEL_PATTERNS[w]);
            }
        }
    }
    EXPECT_TRUE(std::equal(names.begin(), names.end(), COMMAND_NAMES.begin(), COMMAND_NAMES.end()));
}

TEST(AppRecord, lists_44_permissions_allow_then_deny_ordered_by_identifier) {
    const auto& permissions = built_record().permission_manifest.permissions;
    // 44 = 22 commands × one allow and one deny entry.
    ASSERT_EQ(permissions.size(), 44u);
    EXPECT_TRUE(std::is_sorted(permissions.begin(), permissions.end(),
                               [](const auto& a, const auto& b) { return a.identifier < b.identifier; }));
    // Sorting by identifier puts every allow- identifier before every deny- one. The first 22
    // entries are therefore the allows and the next 22 the denies, each half in COMMAND_NAMES
    // order.
    for (std::size_t i = 0; i < COMMAND_NAMES.size(); ++i) {
        const auto& allow = permissions[i];
        const auto& deny = permissions[i + COMMAND_NAMES.size()];
        EXPECT_EQ(allow.effect, Permission::Effect::Allow);
        EXPECT_EQ(allow.command, COMMAND_NAMES[i]);
        EXPECT_EQ(deny.effect, Permission::Effect::Deny);
        EXPECT_EQ(deny.command, COMMAND_NAMES[i]);
    }
    // Fixed indexes pin where particular commands fall in that sorted order. Set-badge is at 15 in
    // both halves.
    EXPECT_EQ(permissions[15].identifier, "allow-tavlin-set-badge");
    EXPECT_EQ(permissions[15 + 22].identifier, "deny-tavlin-set-badge");
    EXPECT_EQ(permissions[11].identifier, "allow-tavlin-pane-diagnose-report");
}

TEST(AppRecord, holds_the_32_pixel_window_icon) {
    const auto icon = built_record().window_icon;
    EXPECT_EQ(icon.width, 32u);
    EXPECT_EQ(icon.height, 32u);
    // 32 × 32 pixels × 4 bytes each = 4096.
    EXPECT_EQ(icon.rgba.size(), 4096u);
}

TEST(AppRecord, shell_config_carries_identity_icon_and_admission) {
    const auto record = built_record();
    const auto config = to_shell_config(record);
    EXPECT_EQ(config.bundle_identifier, "app.tavlin.desktop");
    EXPECT_EQ(config.product_name, "Tavlin");
    ASSERT_TRUE(config.window_icon);
    // Equal data pointers show that the config refers to the record's pixel buffer rather than
    // holding a copy of its own.
    EXPECT_EQ(config.window_icon->rgba.data(), record.window_icon.rgba.data());
    ASSERT_TRUE(config.admits);
    // admits takes a command, a window label and a page URL. With command and window the same, a
    // page outside the granted patterns is refused.
    EXPECT_TRUE(config.admits("tavlin_set_badge", "main", "https://teams.microsoft.com/"));
    EXPECT_FALSE(config.admits("tavlin_set_badge", "main", "https://claude.ai/"));
}

TEST(AppRecord, shell_config_admission_outlives_the_record) {
    window_shell::ShellConfig config;
    {
        // The record is a temporary that ends with this statement, so the admission check that
        // follows must not depend on it.
        config = to_shell_config(built_record());
    }
    EXPECT_TRUE(config.admits("tavlin_show_view", "slack-full", "https://app.slack.com/client"));
    // Only the scheme differs from the admitted call, and the http form is refused.
    EXPECT_FALSE(config.admits("tavlin_show_view", "slack-full", "http://app.slack.com/client"));
}

}  // namespace
}  // namespace tavlin::manifest
