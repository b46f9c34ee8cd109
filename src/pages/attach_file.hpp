#pragma once

#include <functional>
#include <optional>
#include <string>

#include "window_shell/geometry.hpp"
#include "window_shell/window_shell.hpp"

// Attach File: files picked in the desktop's open-file dialog are delivered
// into the page in front as if dropped near its bottom.
namespace tavlin::pages {

inline constexpr std::string_view ATTACH_DIALOG_TITLE = "Attach File";

struct AttachTarget {
    std::string label;
    double x = 0;  // logical pixels relative to the web view
    double y = 0;
};

// The point for a web view of the physical size (none when missing or
// unreadable: a 1280-wide view with y 710) under the main window's scale:
// 0.55 of the width for "main", half of it otherwise, and 90 above the
// bottom. Pure.
AttachTarget attach_target_for(std::string label, std::optional<window_shell::PhysicalSize> size, double scale);
// The same for the web view with the label, read from the shell. Main thread.
AttachTarget attach_target(window_shell::WindowShell& app, std::string label);

// Which surface the user looks at when the dialog closes.
using SurfaceLabel = std::function<std::string()>;

// Opens the dialog and returns at once; on its answer logs and hands the
// files to the drop bridge for the surface then in front. One dialog at a
// time: a request while one is open logs "attach: picker already open" and
// does nothing. Main thread.
void attach_file_picker(window_shell::WindowShell& app, SurfaceLabel surface_label);

}  // namespace tavlin::pages
