#pragma once

#include <string>
#include <string_view>

#include "window_shell/window_shell.hpp"

// The main window "main": the Teams web client, which hides instead of
// closing and is shown again, or rebuilt, by show_main.
namespace tavlin {

inline constexpr std::string_view MAIN_WINDOW_TITLE = "Tavlin";
inline constexpr window_shell::LogicalSize MAIN_WINDOW_SIZE{1280, 800};
inline constexpr window_shell::LogicalSize MAIN_WINDOW_MIN_SIZE{800, 600};

// Main thread, only while no window labelled "main" exists. Builds the
// window with its Teams web view, logs its bridge registration, paints its
// title bar and installs handle_main_window_event. Answers the shell's
// error when the shell refuses the window; nothing is logged then.
Status build_main_window(window_shell::WindowShell& app);

// Main thread. Shows the main window: unminimizes, shows and focuses it,
// and rebuilds it when it is missing or does not become visible. Never
// fails towards its caller; what it meets goes to the diagnostics log.
void show_main(window_shell::WindowShell& app);

// Main thread: the main window's event callback.
void handle_main_window_event(window_shell::WindowShell& app, const window_shell::WindowEvent& event);

}  // namespace tavlin
