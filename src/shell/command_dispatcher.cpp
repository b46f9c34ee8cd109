#include "shell/command_dispatcher.hpp"

#include <algorithm>

#include "shell/command_table.hpp"

namespace tavlin {

bool dispatch_command(std::span<const CommandRow> table, window_shell::CommandCall& call) {
    const auto row = std::find_if(table.begin(), table.end(),
                                  [&](const CommandRow& candidate) { return candidate.name == call.name(); });
    if (row == table.end()) return false;
    row->run(call);
    return true;
}

bool handle_command(window_shell::CommandCall& call) { return dispatch_command(command_table(), call); }

}  // namespace tavlin
