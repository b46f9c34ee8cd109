#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "window_shell/geometry.hpp"

namespace tavlin::window_shell {

enum class FileDropKind : std::uint8_t { Enter, Over, Drop, Leave };

// Files dragged over or released on a window or web view. Paths are given
// for Enter and Drop; the position for Enter, Over and Drop, in physical
// pixels relative to the content area of the window that holds the web
// view (also for a side pane, whose handler works in window coordinates).
struct FileDropEvent {
    FileDropKind kind = FileDropKind::Drop;
    std::vector<std::string> paths;
    std::optional<PhysicalPointF> position;
};

namespace window_event {
struct Resized {
    PhysicalSize size;
};
struct Moved {
    PhysicalPoint position;
};
// The handler may keep the window open by calling prevent().
struct CloseRequested {
    std::function<void()> prevent;
};
struct Destroyed {};
// Toplevel activation only: focus moving between widgets inside a window
// is not reported.
struct Focused {
    bool focused = false;
};
struct ScaleFactorChanged {
    double scale_factor = 1.0;
    PhysicalSize new_inner_size;
};
struct FileDrop {
    FileDropEvent drop;
};
struct ThemeChanged {
    Appearance appearance = Appearance::Light;
};
}  // namespace window_event

using WindowEvent =
    std::variant<window_event::Resized, window_event::Moved, window_event::CloseRequested,
                 window_event::Destroyed, window_event::Focused, window_event::ScaleFactorChanged,
                 window_event::FileDrop, window_event::ThemeChanged>;

using WindowEventHandler = std::function<void(const WindowEvent&)>;
using FileDropHandler = std::function<void(const FileDropEvent&)>;

// The re-open event: the user launched or activated the running application
// again. Other run events are not reported by our backends.
enum class RunEvent : std::uint8_t { Reopen };
using RunEventHandler = std::function<void(RunEvent)>;

enum class TrayEventKind : std::uint8_t { Click, DoubleClick, Enter, Move, Leave };
enum class MouseButton : std::uint8_t { Left, Right, Middle };
enum class MouseButtonState : std::uint8_t { Pressed, Released };
struct TrayEvent {
    TrayEventKind kind = TrayEventKind::Click;
    MouseButton button = MouseButton::Left;
    MouseButtonState state = MouseButtonState::Released;
};
using TrayEventHandler = std::function<void(const TrayEvent&)>;

}  // namespace tavlin::window_shell
