#pragma once

#include <string>

#include "window_shell/window_shell.hpp"

namespace tavlin {

// Main thread; returns at once. Asks the user to confirm, then clears the
// website data that every web view shares (signing the user out of every
// service) and, once the clearing has finished, reloads the labelled web
// view if it still exists.
void confirmed_reset_cache(window_shell::WindowShell& app, const std::string& label);

}  // namespace tavlin
