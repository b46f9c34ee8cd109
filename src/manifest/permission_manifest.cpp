/*
 * Builds the manifest that lists an allow and a deny permission for every page command name, each
 * identified by its effect prefix and the command with "_" turned to "-", then sorted by
 * identifier.
 */
#include "manifest/permission_manifest.hpp"

#include <algorithm>

#include "manifest/command_names.hpp"

namespace tavlin::manifest {

namespace {

Permission make_permission(Permission::Effect effect, std::string_view command) {
    std::string identifier = effect == Permission::Effect::Allow ? "allow-" : "deny-";
    std::string dashed(command);
    std::replace(dashed.begin(), dashed.end(), '_', '-');
    identifier += dashed;
    return Permission{std::move(identifier), effect, std::string(command)};
}

}  // namespace

PermissionManifest build_permission_manifest() {
    PermissionManifest manifest;
    manifest.permissions.reserve(2 * COMMAND_NAMES.size());
    for (const auto effect : {Permission::Effect::Allow, Permission::Effect::Deny}) {
        for (const auto command : COMMAND_NAMES) manifest.permissions.push_back(make_permission(effect, command));
    }
    // Since "allow-" sorts before "deny-", all allow permissions come first; within each effect
    // they follow the dashed command names.
    std::sort(manifest.permissions.begin(), manifest.permissions.end(),
              [](const Permission& a, const Permission& b) { return a.identifier < b.identifier; });
    return manifest;
}

}  // namespace tavlin::manifest
