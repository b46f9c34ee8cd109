#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "common/version.hpp"
#include "manifest/permission_manifest.hpp"
#include "manifest/permission_table.hpp"
#include "manifest/semver.hpp"
#include "window_shell/geometry.hpp"
#include "window_shell/result.hpp"
#include "window_shell/window_shell.hpp"

namespace tavlin::manifest {

// Who the application is. The menus, window titles and the log banner carry
// the same words as texts of their own; they do not read them from here. The
// version is VERSION_TEXT of common/version.hpp, which the log banner reads
// too.
inline constexpr std::string_view PRODUCT_NAME = "Tavlin";
inline constexpr std::string_view DESCRIPTION = "Tavlin — a lightweight wrapper for Microsoft Teams";
inline constexpr std::string_view AUTHORS = "";
inline constexpr std::string_view PACKAGE_NAME = "tavlin";

// A version text that does not parse stops the build here, long before the
// record is built at run time.
static_assert(parse_semver(VERSION_TEXT).has_value(), "VERSION_TEXT is not a semantic version");

struct AppIdentity {
    std::string_view product_name;
    std::string_view version_text;
    Version version;
    std::string_view description;
    std::string_view authors;
    std::string_view package_name;
    // Names the application data directory, so changing it moves the
    // user's log, theme, colour mode and pinned channels out of reach.
    std::string_view bundle_identifier;
};

// How the window shell treats pages. The shell adds nothing of its own to
// a page beyond the page API global: no content security policy, no local
// file protocol, no isolating frame, no extra headers.
struct ShellSettings {
    // Every window and pane is built by the application's own code.
    std::size_t windows_at_start = 0;
    // The global object through which every page reaches the invoke
    // function; pages the permission table refuses have it too.
    std::string_view page_api_global;
};

// The build-time description of the application that the window shell is
// started from. Built once at start-up and only read afterwards, so any
// thread may read it without a lock.
struct AppRecord {
    AppIdentity identity;
    ShellSettings shell;
    // Shared so that the admission check handed to the window shell can
    // keep the table alive on its own (see to_shell_config).
    std::shared_ptr<const PermissionTable> permissions;
    PermissionManifest permission_manifest;
    // Refers to pixels built into the program; nothing is copied.
    window_shell::Icon window_icon;
};

// Assembles the record: identity, shell settings, package information with
// the version numbers parsed from VERSION_TEXT, the permission table with
// every label and address pattern parsed, then the window icon. Any text
// that does not parse makes it return an Error. Any thread; the entry point
// calls it once, on the record thread.
Result<AppRecord> build_app_record();

// What the window shell is built from: bundle identifier, product name,
// window icon, the admission check, the page API global and the camera and
// microphone decision. The admission check holds its own
// reference to the permission table, so the returned config stays valid
// after the record is gone. Any thread.
window_shell::ShellConfig to_shell_config(const AppRecord& record);

}  // namespace tavlin::manifest
