/*
 * Builds the application record from compile-time constants and turns it into the window shell's
 * config. build_app_record fills identity and shell settings, then parses the version and the
 * permission table and returns an Error at the first failure; to_shell_config copies the names out
 * and wraps the shared table in the admission check.
 */
#include "manifest/app_record.hpp"

#include "manifest/media_permission.hpp"
#include "manifest/services.hpp"
#include "manifest/window_icon.hpp"

namespace tavlin::manifest {

Result<AppRecord> build_app_record() {
    AppRecord record;
    record.identity.product_name = PRODUCT_NAME;
    record.identity.version_text = VERSION_TEXT;
    record.identity.bundle_identifier = services::BUNDLE_IDENTIFIER;
    record.shell.windows_at_start = 0;
    record.shell.page_api_global = services::PAGE_API_GLOBAL;

    const auto version = parse_semver(VERSION_TEXT);
    if (!version) return make_error("version text \"" + std::string(VERSION_TEXT) + "\" is not a semantic version");
    record.identity.version = *version;
    record.identity.authors = AUTHORS;
    record.identity.description = DESCRIPTION;
    record.identity.package_name = PACKAGE_NAME;

    auto table = build_permission_table();
    // A table that fails to parse stops the build here, so no record is returned without
    // permissions.
    if (!table) return table.error();
    record.permissions = std::make_shared<const PermissionTable>(std::move(table).value());
    record.permission_manifest = build_permission_manifest();

    record.window_icon = window_icon();
    return record;
}

window_shell::ShellConfig to_shell_config(const AppRecord& record) {
    window_shell::ShellConfig config;
    config.bundle_identifier = std::string(record.identity.bundle_identifier);
    config.product_name = std::string(record.identity.product_name);
    config.window_icon = record.window_icon;
    // The shared_ptr is captured by value, so the table lives as long as the shell keeps this
    // check; an empty pointer admits no command.
    config.admits = [table = record.permissions](std::string_view command, std::string_view window_label,
                                                 std::string_view page_url) {
        return table && table->admits(command, window_label, page_url);
    };
    config.page_api_global = std::string(record.shell.page_api_global);
    config.grants_media = media_permission_granted;
    return config;
}

}  // namespace tavlin::manifest
