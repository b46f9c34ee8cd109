#pragma once

#include <span>

#include "shell/command_dispatcher.hpp"

namespace tavlin {

// Any thread. The page commands the application answers, one row each.
std::span<const CommandRow> command_table();

}  // namespace tavlin
