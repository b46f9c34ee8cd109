#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavlin::manifest {

// One permission of the application's own: it allows or denies one page
// command. Admission reads the permission table alone; the manifest is the
// list that describes the commands' permissions.
struct Permission {
    enum class Effect : std::uint8_t { Allow, Deny };

    // "allow-" or "deny-" and the command name with "_" written as "-".
    std::string identifier;
    Effect effect = Effect::Allow;
    std::string command;
};

struct PermissionManifest {
    // An allow and a deny permission for every page command, ordered by
    // identifier: all allow- permissions, then all deny- permissions.
    std::vector<Permission> permissions;
};

// Any thread.
PermissionManifest build_permission_manifest();

}  // namespace tavlin::manifest
