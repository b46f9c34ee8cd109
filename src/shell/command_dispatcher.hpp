#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "window_shell/command_call.hpp"

// Pages reach the application only through named commands. The dispatcher
// matches a call's name against a table of rows, takes the handler's inputs
// from the call, runs the handler and answers the page with its result.
namespace tavlin {

// One command: its exact name and the adapter that takes the handler's
// inputs from the call, calls the handler and answers the call (or rejects
// it when an input is missing or of the wrong type). Build rows with
// command_row (shell/command_inputs.hpp).
struct CommandRow {
    std::string_view name;
    std::function<void(window_shell::CommandCall&)> run;
    // What the call's arguments may weigh as JSON text; the window shell
    // refuses a heavier call before anything reads it.
    std::size_t argument_bytes;
};

// What a command's arguments may weigh unless its row asks for more: a
// short text (a title, a view name, a colour mode, a short report), a flag,
// a number, or nothing. A page that sends more would only make the main
// loop read text that no script of the application sends.
inline constexpr std::size_t DEFAULT_ARGUMENT_BYTES = 4 * 1024;

// Any thread. The row, whose arguments may weigh bytes.
CommandRow with_argument_limit(std::size_t bytes, CommandRow row);

// Any thread. The argument limits of the table's commands, for the window
// shell's configuration; any other name gets DEFAULT_ARGUMENT_BYTES.
window_shell::ArgumentLimits argument_limits(std::span<const CommandRow> table);

// Main thread. Finds the row whose name equals the call's command name byte
// for byte and runs it; the call is then answered and the result is true.
// false when no row has that name: the call is left unanswered for the
// window shell to reject as not found.
bool dispatch_command(std::span<const CommandRow> table, window_shell::CommandCall& call);

// Main thread. The command hook registered with the window shell: dispatches
// against the application's command table.
bool handle_command(window_shell::CommandCall& call);

}  // namespace tavlin
