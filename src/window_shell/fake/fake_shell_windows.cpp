/*
 * Keeps windows and web views as records in two label-keyed maps guarded by mutex_, so tests can
 * build, change and query them without a toolkit. Most public methods lock, validate labels with
 * check, check_window or check_webview, then edit or read records, either directly or through
 * change_window and read_window. A window and its own web view share one label, and child web
 * views point at their window through window_label. destroy_window and request_close_window
 * release the lock before a window's handler runs, so the handler can call back into the shell.
 * Each window keeps a full history of notices and a list of standing ones, at most one per source.
 */
#include "window_shell/fake/fake_shell.hpp"
#include "window_shell/fake/physical_pixels.hpp"

namespace tavlin::window_shell {

// Plain fields are copied from spec, but the callbacks are moved out, so spec's callbacks are
// empty afterwards. The serial counter is advanced from this const method, so each new web view
// gets a serial one above the previous one. Both callers create the entry only after their checks
// pass, so a failed build uses no serial.
FakeShell::WebViewEntry FakeShell::make_webview(WebViewSpec& spec, const std::string& window_label,
                                                LogicalPoint position, LogicalSize size) const {
    WebViewEntry entry;
    entry.record.label = spec.label;
    entry.record.serial = ++webview_serials_;
    entry.record.window_label = window_label;
    entry.record.url = spec.url;
    entry.record.user_agent = spec.user_agent;
    entry.record.init_script = spec.init_script;
    entry.record.file_drop = spec.file_drop;
    entry.record.position = position;
    entry.record.size = size;
    entry.on_navigation = std::move(spec.on_navigation);
    entry.on_new_window = std::move(spec.on_new_window);
    entry.on_title = std::move(spec.on_title);
    entry.on_address = std::move(spec.on_address);
    entry.on_file_drop = std::move(spec.on_file_drop);
    entry.page_may_close_window = spec.page_may_close_window;
    return entry;
}

Status FakeShell::build_window(WindowSpec spec) {
    std::lock_guard lock(mutex_);
    const std::string label = spec.webview.label;
    // check runs before the label checks, so its error wins even for an empty or duplicate label.
    if (auto status = check("build_window", label); !status) return status;
    if (label.empty()) return make_error("a window needs a label");
    if (label_in_use(label)) return make_error("label " + label + " is already in use");

    WindowEntry window;
    window.record.label = label;
    window.record.title = spec.title;
    window.record.inner_size = spec.inner_size;
    window.record.min_inner_size = spec.min_inner_size;
    window.record.position = spec.position;
    // A page's requested geometry wins over the application's defaults.
    if (spec.features) {
        // Each requested field overrides on its own: with a spec size of 800x600 and a requested
        // 400x300, the window and its own web view get 400x300, and the spec's position stays when
        // no position was requested.
        if (spec.features->inner_size) window.record.inner_size = *spec.features->inner_size;
        if (spec.features->position) window.record.position = *spec.features->position;
    }
    // The window's own web view fills its content area.
    webviews_.emplace(label, make_webview(spec.webview, label, {}, window.record.inner_size));
    windows_.emplace(label, std::move(window));
    return {};
}

Status FakeShell::add_child_webview(const std::string& window_label, WebViewSpec spec,
                                    LogicalPoint position, LogicalSize size) {
    std::lock_guard lock(mutex_);
    if (auto status = check_window("add_child_webview", window_label); !status) return status;
    // The injected failure is keyed by the child's label, so a test can fail one child while the
    // others succeed.
    if (injected("add_child_webview", spec.label)) return make_error("injected failure");
    if (spec.label.empty()) return make_error("a web view needs a label");
    if (label_in_use(spec.label)) return make_error("label " + spec.label + " is already in use");
    const std::string label = spec.label;
    webviews_.emplace(label, make_webview(spec, window_label, position, size));
    return {};
}

Status FakeShell::set_window_event_handler(const std::string& label, WindowEventHandler handler) {
    std::lock_guard lock(mutex_);
    if (auto status = check_window("set_window_event_handler", label); !status) return status;
    windows_.at(label).handler = std::move(handler);
    return {};
}

bool FakeShell::window_exists(const std::string& label) const {
    main_thread_only("window_exists");
    std::lock_guard lock(mutex_);
    return windows_.contains(label);
}

// Lists the windows that host no web view but their own, so a window hosting a child such as panel
// is left out. Each window is checked against every web view.
std::vector<std::string> FakeShell::webview_window_labels() const {
    main_thread_only("webview_window_labels");
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& [label, window] : windows_) {
        bool only_own = true;
        for (const auto& [webview_label, webview] : webviews_) {
            if (webview.record.window_label == label && webview_label != label) only_own = false;
        }
        if (only_own) labels.push_back(label);
    }
    return labels;
}

Status FakeShell::show_window(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_window("show_window", label); !status) return status;
    auto& window = windows_.at(label);
    // Visibility comes from visible_after_show rather than true, so a test can make show leave a
    // window hidden.
    window.record.visible = window.visible_after_show;
    return {};
}

Status FakeShell::hide_window(const std::string& label) {
    return change_window("hide_window", label, [](WindowRecord& window) { window.visible = false; });
}

Status FakeShell::unminimize_window(const std::string& label) {
    return change_window("unminimize_window", label, [](WindowRecord& window) { window.minimized = false; });
}

// Focus events are not fired here: a window manager delivers them later, if
// at all, so tests fire them with fire_window_event when they need them.
Status FakeShell::focus_window(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_window("focus_window", label); !status) return status;
    // Every other window loses focus, so afterwards only this one is focused.
    for (auto& [other, window] : windows_) window.record.focused = other == label;
    return {};
}

// The caller holds the lock and has already checked that the window exists, because found is used
// without an end check. Removes the window and every web view on it, its own and its children, and
// records the label in destroyed_. The handler is returned so the caller can run it after
// unlocking.
WindowEventHandler FakeShell::remove_window(const std::string& label) {
    auto found = windows_.find(label);
    WindowEventHandler handler = std::move(found->second.handler);
    windows_.erase(found);
    std::erase_if(webviews_, [&](const auto& entry) { return entry.second.record.window_label == label; });
    destroyed_.push_back(label);
    return handler;
}

Status FakeShell::destroy_window(const std::string& label) {
    WindowEventHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (auto status = check_window("destroy_window", label); !status) return status;
        handler = remove_window(label);
    }
    // The handler runs outside the lock so it may call back into the shell. By then the window is
    // gone, so queries about it fail.
    run_window_handler(handler, window_event::Destroyed{});
    return {};
}

Status FakeShell::request_close_window(const std::string& label) {
    {
        std::lock_guard lock(mutex_);
        if (auto status = check_window("request_close_window", label); !status) return status;
    }
    // The lock is dropped first because fire_window_event runs the handler. Nothing is removed
    // here, so whether the window closes is up to the handler.
    fire_window_event(label, window_event::CloseRequested{});
    return {};
}

Status FakeShell::set_window_title(const std::string& label, const std::string& title) {
    return change_window("set_window_title", label, [&](WindowRecord& window) { window.title = title; });
}

Status FakeShell::show_notice(const std::string& label, const std::string& text) {
    // A window-level notice is keyed by the empty web view label.
    return change_window("show_notice", label, [&](WindowRecord& window) { add_notice(window, "", text); });
}

Status FakeShell::show_webview_notice(const std::string& webview_label, const std::string& text) {
    main_thread_only("show_webview_notice");
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("show_webview_notice", webview_label); !status) return status;
    const std::string& window_label = webviews_.at(webview_label).record.window_label;
    if (auto status = check_window("show_webview_notice", window_label); !status) return status;
    add_notice(windows_.at(window_label).record, webview_label, text);
    return {};
}

Status FakeShell::clear_webview_notice(const std::string& webview_label) {
    main_thread_only("clear_webview_notice");
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("clear_webview_notice", webview_label); !status) return status;
    // Only the standing notice goes; the window's notices history keeps it.
    drop_webview_notice(webviews_.at(webview_label).record);
    return {};
}

// Appends to the history and makes this source's notice the newest standing one. Example: if panel
// shows A and then B, the history is A, B and the only standing entry is (panel, B), placed at the
// end.
void FakeShell::add_notice(WindowRecord& window, const std::string& webview_label, const std::string& text) {
    window.notices.push_back(text);
    std::erase_if(window.standing_notices, [&](const auto& standing) { return standing.first == webview_label; });
    window.standing_notices.emplace_back(webview_label, text);
}

void FakeShell::drop_webview_notice(const WebViewRecord& webview) {
    auto window = windows_.find(webview.window_label);
    if (window == windows_.end()) return;
    std::erase_if(window->second.record.standing_notices,
                  [&](const auto& standing) { return standing.first == webview.label; });
}

// The caller holds the lock. Walks the standing notices newest first and returns the first that is
// window-level or belongs to the front web view. With standing ("", X) then (panel, Y) and main in
// front, X is returned. The pointer lasts until standing_notices changes.
const std::pair<std::string, std::string>* FakeShell::notice_shown(const std::string& window_label) const {
    auto window = windows_.find(window_label);
    if (window == windows_.end()) return nullptr;
    const std::string front = front_webview(window_label);
    const auto& standing = window->second.record.standing_notices;
    for (auto it = standing.rbegin(); it != standing.rend(); ++it)
        if (it->first.empty() || it->first == front) return &*it;
    return nullptr;
}

std::optional<std::string> FakeShell::shown_notice(const std::string& window_label) const {
    std::lock_guard lock(mutex_);
    const auto* shown = notice_shown(window_label);
    // The text is copied out while still locked, because the pointer points into the window's
    // vector.
    return shown != nullptr ? std::optional(shown->second) : std::nullopt;
}

void FakeShell::close_notice(const std::string& window_label) {
    std::lock_guard lock(mutex_);
    auto window = windows_.find(window_label);
    if (window == windows_.end()) return;
    const std::string front = front_webview(window_label);
    // Removes every window-level notice and the front web view's, not just the shown one. Notices
    // from web views behind it stay, and show again when their view comes forward.
    std::erase_if(window->second.record.standing_notices,
                  [&](const auto& standing) { return standing.first.empty() || standing.first == front; });
}

Result<bool> FakeShell::window_is_visible(const std::string& label) const {
    return read_window("window_is_visible", label, [](const WindowRecord& window) { return window.visible; });
}

Result<bool> FakeShell::window_is_focused(const std::string& label) const {
    return read_window("window_is_focused", label, [](const WindowRecord& window) { return window.focused; });
}

Result<double> FakeShell::scale_factor(const std::string& label) const {
    return read_window("scale_factor", label, [](const WindowRecord& window) { return window.scale_factor; });
}

Result<PhysicalSize> FakeShell::inner_size(const std::string& label) const {
    // Converted to physical pixels and rounded: 801 logical at scale 1.25 is 1001.25, reported as
    // 1001.
    return read_window("inner_size", label, [](const WindowRecord& window) {
        return fake::physical_size(window.inner_size, window.scale_factor);
    });
}

Status FakeShell::set_title_bar_colour(const std::string& label, Colour colour) {
    return change_window("set_title_bar_colour", label,
                         [&](WindowRecord& window) { window.title_bar_colour = colour; });
}

Status FakeShell::set_appearance(const std::string& label, Appearance appearance) {
    return change_window("set_appearance", label, [&](WindowRecord& window) { window.appearance = appearance; });
}

}  // namespace tavlin::window_shell
