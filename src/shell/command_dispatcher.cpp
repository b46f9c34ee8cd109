/*
 * Routes a page call to the first table row with a matching name, using a linear search. It also
 * derives the window shell's per-command argument limits from the same rows, and handle_command
 * ties both to the application's one command table.
 */
#include "shell/command_dispatcher.hpp"

#include <algorithm>

#include "shell/command_table.hpp"

namespace tavlin {

bool dispatch_command(std::span<const CommandRow> table, window_shell::CommandCall& call) {
    // find_if stops at the first match, so if two rows share a name, only the earlier one ever
    // runs.
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const CommandRow& candidate) { return candidate.name == call.name(); });
    if (row == table.end()) return false;
    row->run(call);
    return true;
}

CommandRow with_argument_limit(std::size_t bytes, CommandRow row) {
    row.argument_bytes = bytes;
    return row;
}

window_shell::ArgumentLimits argument_limits(std::span<const CommandRow> table) {
    window_shell::ArgumentLimits limits;
    limits.default_bytes = DEFAULT_ARGUMENT_BYTES;
    for (const CommandRow& row : table) limits.by_command.emplace(row.name, row.argument_bytes);
    return limits;
}

bool handle_command(window_shell::CommandCall& call) { return dispatch_command(command_table(), call); }

}  // namespace tavlin
