/*
 * Answers queries about the fake shell's web views and applies changes to them. Each web view is
 * kept in webviews_ by label, together with the label of the window it belongs to. Reads go
 * through read_webview and changes through change_webview. Navigation-like changes drop the
 * recorded notice and raise the document serial that evaluate_script_in compares against.
 * Positions and sizes are stored in logical pixels and reported in physical ones at the owning
 * window's scale, and stacking is decided by serial.
 */
#include "window_shell/fake/fake_shell.hpp"
#include "window_shell/fake/physical_pixels.hpp"

namespace tavlin::window_shell {

// --- Web views ------------------------------------------------------------------

bool FakeShell::webview_exists(const std::string& label) const {
    main_thread_only("webview_exists");
    std::lock_guard lock(mutex_);
    return webviews_.contains(label);
}

Result<std::uint64_t> FakeShell::webview_serial(const std::string& label) const {
    return read_webview("webview_serial", label, [](const WebViewRecord& webview) { return webview.serial; });
}

Status FakeShell::document_is_empty(const std::string& label, std::function<void(bool empty)> done) {
    std::lock_guard lock(mutex_);
    if (auto status = check("document_is_empty", label); !status) return status;
    const auto found = webviews_.find(label);
    if (found == webviews_.end()) return make_error("no web view labelled " + label);
    // The flag is captured now and reported later through the posted queue, so a navigation in
    // between does not change the answer.
    queue_task([empty = found->second.record.empty_document, done = std::move(done)] {
        if (done) done(empty);
    });
    return {};
}

Result<std::uint64_t> FakeShell::document_serial(const std::string& label) const {
    return read_webview("document_serial", label, [](const WebViewRecord& webview) { return webview.document; });
}

std::vector<std::string> FakeShell::webview_labels() const {
    main_thread_only("webview_labels");
    std::lock_guard lock(mutex_);
    std::vector<std::string> labels;
    for (const auto& [label, webview] : webviews_) labels.push_back(label);
    return labels;
}

std::optional<std::string> FakeShell::window_of_webview(const std::string& label) const {
    main_thread_only("window_of_webview");
    std::lock_guard lock(mutex_);
    auto found = webviews_.find(label);
    if (found == webviews_.end()) return std::nullopt;
    return found->second.record.window_label;
}

Result<bool> FakeShell::webview_is_on_screen(const std::string& label) const {
    main_thread_only("webview_is_on_screen");
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("webview_is_on_screen", label); !status) return status.error();
    const WebViewRecord& webview = webviews_.at(label).record;
    const auto window = windows_.find(webview.window_label);
    // A web view whose window is gone, hidden or minimised is off screen. Otherwise only the front
    // web view counts as on screen.
    if (window == windows_.end()) return false;
    if (!window->second.record.visible || window->second.record.minimized) return false;
    return front_webview(webview.window_label) == label;
}

std::string FakeShell::front_webview(const std::string& window_label) const {
    // Added web views lie over the window's own, later ones over earlier.
    const WebViewRecord* front = nullptr;
    for (const auto& [other_label, other] : webviews_) {
        const WebViewRecord& record = other.record;
        // The window's own web view, whose label matches the window's, is skipped here, and so are
        // hidden ones.
        if (record.window_label != window_label || record.label == record.window_label || !record.visible)
            continue;
        // The highest serial wins. For example, with added views of serials 3 and 7 in the same
        // window, the one with serial 7 is in front.
        if (front == nullptr || record.serial > front->serial) front = &record;
    }
    if (front != nullptr) return front->label;
    // With no visible added view, the window's own web view is in front. If the window has none,
    // the empty label names nobody.
    return webviews_.contains(window_label) ? window_label : std::string();
}

Status FakeShell::evaluate_script(const std::string& label, const std::string& script) {
    std::lock_guard lock(mutex_);
    if (auto status = check_evaluation("evaluate_script", label, script); !status) return status;
    // Only the script is recorded. Unlike evaluate_script_then, no answer is queued.
    webviews_.at(label).record.evaluated_scripts.push_back(script);
    return {};
}

Status FakeShell::reload(const std::string& label) {
    return change_webview("reload", label, [this](WebViewRecord& webview) {
        // A reload starts a new document, so earlier document serials stop matching in
        // evaluate_script_in.
        drop_webview_notice(webview);
        ++webview.reloads;
        ++webview.document;
    });
}

// The engine loads the address; whether the page lets it through is the
// navigation handler's business, which tests exercise with fire_navigation.
Status FakeShell::navigate(const std::string& label, const std::string& url) {
    return change_webview("navigate", label, [&](WebViewRecord& webview) {
        drop_webview_notice(webview);
        webview.navigations.push_back(url);
        webview.url = url;
        ++webview.document;
    });
}

Status FakeShell::go_back(const std::string& label) {
    return change_webview("go_back", label, [this](WebViewRecord& webview) {
        drop_webview_notice(webview);
        // History steps are recorded only as words. The url and document serial stay unchanged.
        webview.history_steps.push_back("back");
    });
}

Status FakeShell::go_forward(const std::string& label) {
    return change_webview("go_forward", label, [this](WebViewRecord& webview) {
        drop_webview_notice(webview);
        webview.history_steps.push_back("forward");
    });
}

Result<std::string> FakeShell::current_url(const std::string& label) const {
    return read_webview("current_url", label, [](const WebViewRecord& webview) { return webview.url; });
}

// Positions and sizes are kept in logical pixels and answered in the
// physical pixels of the window's current scale.
Result<PhysicalPoint> FakeShell::webview_position(const std::string& label) const {
    return read_webview("webview_position", label, [this](const WebViewRecord& webview) {
        // For example, logical (100, 50) in a window of scale 1.5 is reported as about (150, 75).
        return fake::physical_point(webview.position, window_scale(webview.window_label));
    });
}

Result<PhysicalSize> FakeShell::webview_size(const std::string& label) const {
    return read_webview("webview_size", label, [this](const WebViewRecord& webview) {
        return fake::physical_size(webview.size, window_scale(webview.window_label));
    });
}

Status FakeShell::set_webview_position(const std::string& label, LogicalPoint position) {
    // The logical position is stored as given, with no bounds applied.
    return change_webview("set_webview_position", label,
                          [&](WebViewRecord& webview) { webview.position = position; });
}

Status FakeShell::set_webview_size(const std::string& label, LogicalSize size) {
    return change_webview("set_webview_size", label, [&](WebViewRecord& webview) { webview.size = size; });
}

Status FakeShell::show_webview(const std::string& label) {
    // Visibility feeds front_webview, so showing an added view can bring it in front of others.
    return change_webview("show_webview", label, [](WebViewRecord& webview) { webview.visible = true; });
}

Status FakeShell::hide_webview(const std::string& label) {
    return change_webview("hide_webview", label, [](WebViewRecord& webview) { webview.visible = false; });
}

Status FakeShell::focus_webview(const std::string& label) {
    std::lock_guard lock(mutex_);
    if (auto status = check_webview("focus_webview", label); !status) return status;
    // Focus is exclusive across all web views in every window, not only those in this web view's
    // window.
    for (auto& [other, webview] : webviews_) webview.record.focused = other == label;
    return {};
}

}  // namespace tavlin::window_shell
