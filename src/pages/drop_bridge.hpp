#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pages/pages_state.hpp"
#include "window_shell/window_shell.hpp"

// Files dropped on the application's windows, or attached with the file
// dialog, are taken by the shell and delivered into a page by the drop
// bridge: a worker reads them, streams them into the page as base64 pushes,
// and the page's collector (DropBridgeScript) rebuilds them as File objects
// and dispatches dragenter, dragover and drop at the drop point. This
// header holds the decisions and the texts of that protocol; the worker is
// in drop_delivery.hpp.
namespace tavlin::pages {

// A file of exactly this size is delivered, one byte more is skipped.
inline constexpr std::uint64_t LARGEST_DROP_FILE = 26'214'400;
// All the files of one delivery together; files beyond it are skipped, so
// one delivery never holds more than this in memory.
inline constexpr std::uint64_t LARGEST_DELIVERY = 104'857'600;
// File bytes per push: a multiple of 3, so only a file's last push pads.
inline constexpr std::size_t DROP_PUSH_CHUNK = 393'216;
// A repeat of the stored claim at most this long after it is a duplicate.
inline constexpr std::uint64_t DROP_DUPLICATE_WINDOW_MS = 1'999;
// The pane inset used when its lock is unusable.
inline constexpr double FALLBACK_PANE_INSET = 72.0;

// Where a drop comes from; they appear only in log lines.
inline constexpr std::string_view SOURCE_MAIN_WINDOW = "main-window";
inline constexpr std::string_view SOURCE_SLACK_WEBVIEW = "slack-webview";
inline constexpr std::string_view SOURCE_CHILD_WINDOW = "child-window";
inline constexpr std::string_view SOURCE_ATTACH = "attach";

// The web view a drop on the main window or the Slack pane is for: "main"
// left of the panes (x < inset, the Teams app rail) whatever the view;
// otherwise none for "muse", "pane-slack" for "slack" and "main" for any
// other view. y plays no part. Pure.
std::optional<std::string> drop_target_for(double x, double inset, std::string_view active_view);

// drop_target_for, logged as "drop-resolve [{source}]: active_view={view}
// at ({x},{y}) inset={inset} -> {label | none (consumed)}". The caller reads
// the view and the inset. Any thread.
std::optional<std::string> resolve_drop_target(window_shell::WindowShell& app, std::string_view source, double x,
                                               double y, std::string_view active_view, double inset);

// The key of a drop: the paths in order, each as UTF-8 text (invalid bytes
// become U+FFFD), joined by U+0001. Pure.
std::string drop_key(const std::vector<std::string>& paths);

// True when the drop may be delivered; false when the same key was claimed
// at most DROP_DUPLICATE_WINDOW_MS before now_ms (a clock that went back
// counts as 0 ms). A duplicate leaves the stored claim alone, so the window
// runs from the first accepted drop. Any thread.
bool drop_claim(DropDedupe& dedupe, const std::vector<std::string>& paths, std::uint64_t now_ms);
// The same on the application's record and the wall clock.
bool drop_claim(window_shell::WindowShell& app, const std::vector<std::string>& paths);

// The MIME type by the extension of the path's last component (ASCII
// letters compared without case); "application/octet-stream" for none, an
// unknown one, or a name whose only dot is its first character. Pure.
std::string drop_bridge_mime(std::string_view path);

// RFC 4648 base64 with the standard alphabet and padding. Pure.
std::string base64_encode(std::string_view bytes);

// The calls evaluated in the target page, in protocol order. Pure.
std::string drop_begin_call(std::uint64_t token, std::string_view descriptions_json);
std::string drop_push_call(std::uint64_t token, std::size_t file_index, std::string_view chunk);
std::string drop_abort_call(std::uint64_t token);
// x and y in their shortest round-trip decimal form, without exponent; a
// coordinate that is not finite is written 0, which the page can use.
std::string drop_finish_call(std::uint64_t token, double x, double y);

}  // namespace tavlin::pages
